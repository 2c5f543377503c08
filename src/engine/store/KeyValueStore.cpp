#include "engine/store/KeyValueStore.h"

#include "core/Log.h"
#include "core/TempFolder.h"
#include "engine/net/UrlEscape.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* TAG = "[KeyValueStore] ";

// The low byte of an extended result code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff is 11, SQLITE_CORRUPT. OpenDatabase switches extended codes on, so a plain comparison
// would miss such variants.
bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs SQL that returns no rows of interest; returns the SQLite result code.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a one-row, one-column query (a pragma) into `out`.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // The text belongs to the statement and is gone after finalize, so it is copied here. Only
        // the first row is read.
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Takes the length from SQLite instead of looking for a terminator, so zero bytes inside a value
// survive. An empty value can come back as a null pointer, which gives an empty string.
std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

// Local time to the second in a form fit for file names, always fifteen characters.
std::string TimestampSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Moves the database (and its write-ahead log, which belongs to it) aside under a free timestamped name.
// Returns the new path of the database, or an empty text when even that failed.
std::string MoveAside(const fs::path& dbPath, std::string& error) {
    std::string base = dbPath.string() + ".corrupt-" + TimestampSuffix();
    // A second move within the same second finds the name taken and gets "-2", the next one "-3".
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    // The database goes first: if this rename fails, nothing has been moved yet and the caller can
    // give up cleanly.
    fs::rename(dbPath, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // SQLite finds the log by the name of the database, so it must follow under the new name; left
    // behind, it would sit beside the fresh store. The "-shm" file is only an index of the log
    // that SQLite can rebuild.
    fs::path wal = dbPath.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, target + "-wal", ec);
    fs::remove(dbPath.string() + "-shm", ec);
    return target;
}

std::unique_ptr<KeyValueStore>& DefaultSlot() {
    // Closing the default store at exit may log: the log's own statics must be made first to outlive it.
    Log::Prepare();
    static std::unique_ptr<KeyValueStore> slot;
    return slot;
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

// The result of Open is not available here; a failure shows in the log and in _lastError.
KeyValueStore::KeyValueStore(const std::string& folder) {
    Open(folder);
}

KeyValueStore::~KeyValueStore() {
    Close();
}

// Returns false so that callers can log, remember and leave in one statement. Logging comes first
// because the message is moved away afterwards.
bool KeyValueStore::Fail(std::string message) {
    Log::Error(message);
    _lastError = std::move(message);
    return false;
}

bool KeyValueStore::Lock(int fd, int operation, const std::string& folder) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
        return Fail(TAG + std::string("The data folder ") + folder +
                    " is in use by another running process; close it and try again.");
    }
    return Fail(TAG + std::string("Cannot lock the data folder ") + folder + ": " + std::strerror(err));
}

bool KeyValueStore::Open(const std::string& folder) {
    Close();
    _folder = folder;
    _lastError.clear();

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Fail(TAG + std::string("Cannot create the data folder ") + folder + ": " + ec.message());

    fs::path lockPath = fs::path(folder) / LOCK_NAME;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(TAG + std::string("Cannot open the lock file ") + lockPath.string() + ": " +
                    std::strerror(errno));
    }
    if (!Lock(fd, LOCK_EX, folder)) return false;
    _lockFd = fd;

    fs::path dbPath = fs::path(folder) / FILE_NAME;
    // SQLite's own limit is far below the system's: say so instead of its "unable to open database file".
    // The longest name it derives from ours is the journal's ("-journal", 8 more characters).
    if (sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        vfs && fs::absolute(dbPath, ec).string().size() + 8 >= static_cast<std::size_t>(vfs->mxPathname)) {
        ReleaseLock();
        return Fail(TAG + std::string("Cannot open the store ") + dbPath.string() +
                    ": the path is too long for the store (at most " + std::to_string(vfs->mxPathname - 9) +
                    " characters with its folder)");
    }
    std::string error;
    OpenResult result = OpenDatabase(dbPath.string(), error);
    if (result == OpenResult::Corrupt && _existingOnly) {
        ReleaseLock();
        return Fail(TAG + std::string("Corrupt store ") + dbPath.string() + " (" + error +
                    "); left as it is");
    }
    if (result == OpenResult::Corrupt) {
        std::string moveError;
        std::string movedTo = MoveAside(dbPath, moveError);
        if (movedTo.empty()) {
            ReleaseLock();
            return Fail(TAG + std::string("Corrupt store ") + dbPath.string() + " (" + error +
                        ") cannot be moved aside: " + moveError);
        }
        Log::Error(TAG + std::string("Corrupt store ") + dbPath.string() + " (" + error +
                   ") moved aside to " + movedTo + "; starting a fresh store");
        result = OpenDatabase(dbPath.string(), error);
    }
    if (result != OpenResult::Ok) {
        ReleaseLock();
        return Fail(TAG + std::string("Cannot open the store ") + dbPath.string() + ": " + error);
    }
    return true;
}

bool KeyValueStore::CheckExisting(const std::string& folder) {
    Close();
    _folder = folder;
    _lastError.clear();
    std::error_code ec;
    fs::path db = fs::path(folder) / FILE_NAME;
    if (!fs::is_directory(folder, ec) || !fs::is_regular_file(db, ec)) {
        bool isFolder = fs::is_directory(folder, ec);
        return Fail(TAG + std::string(isFolder ? "No store in " : "No data folder ") + folder);
    }
    // SQLite takes an empty file for an empty database and would make it one.
    if (fs::file_size(db, ec) == 0 && !ec)
        return Fail(TAG + std::string("Empty file ") + db.string() + ", no store");
    return true;
}

bool KeyValueStore::OpenExisting(const std::string& folder) {
    if (!CheckExisting(folder)) return false;
    _existingOnly = true;
    bool ok = Open(folder);
    _existingOnly = false;
    return ok;
}

bool KeyValueStore::OpenReadOnly(const std::string& folder) {
    if (!CheckExisting(folder)) return false;
    fs::path lockPath = fs::path(folder) / LOCK_NAME;
    int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && !Lock(fd, LOCK_SH, folder)) return false;
    _lockFd = fd;  // none when there is no lock file: nothing ever held the folder then

    fs::path db = fs::path(folder) / FILE_NAME;
    fs::path wal = db.string() + "-wal";
    std::error_code ec;
    std::string path = db.string();
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 0) {
        // Reading a log needs its index file beside it, which a read-only folder cannot hold and which
        // SQLite would leave behind: read a private copy of both instead.
        fs::path scratch = MakeTempFolder("torqly-store-");
        if (scratch.empty()) {
            ReleaseLock();
            return Fail(TAG + std::string("Cannot copy the store ") + path + ": " + std::strerror(errno));
        }
        _scratch = scratch.string();
        fs::path copy = fs::path(scratch) / FILE_NAME;
        fs::copy_file(db, copy, ec);
        if (!ec) fs::copy_file(wal, copy.string() + "-wal", ec);
        if (ec) {
            CloseDatabase();
            ReleaseLock();
            return Fail(TAG + std::string("Cannot copy the store ") + path + ": " + ec.message());
        }
        path = copy.string();
    }
    _existingOnly = true;
    _readOnly = true;
    std::string error;
    OpenResult result = OpenDatabase(path, error);
    _existingOnly = false;
    if (result != OpenResult::Ok) {
        CloseDatabase();
        ReleaseLock();
        return Fail(TAG +
                    std::string(result == OpenResult::Corrupt ? "Corrupt store " : "Cannot open the store ") +
                    db.string() + " (" + error + "); left as it is");
    }
    return true;
}

KeyValueStore::OpenResult KeyValueStore::OpenDatabase(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    if (!_readOnly) {
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else if (!_scratch.empty()) {
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    } else {
        // Nothing in a log: the file alone is the store, read with no lock, log or index file at all.
        rc = sqlite3_open_v2(("file:" + EscapeURLPath(path) + "?immutable=1").c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    auto failWith = [&](int code) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        if (int sys = db ? sqlite3_system_errno(db) : 0; sys != 0)
            error += std::string(" (") + std::strerror(sys) + ")";
        sqlite3_close(db);
        return IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return failWith(rc);
    sqlite3_extended_result_codes(db, 1);
    if (_existingOnly) {
        // Another program's database is reported before anything (its journal mode) is changed, and
        // never given the store's table.
        std::string table;
        if ((rc = QueryText(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                            table)) != SQLITE_OK)
            return failWith(rc);
        if (table != "kv") {
            error = "not a store of this game: it has no table kv";
            sqlite3_close(db);
            return OpenResult::Failed;
        }
    }

    std::string mode;
    if (!_readOnly) {
        if ((rc = QueryText(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failWith(rc);
        if (mode != "wal") {
            error = "write-ahead log unavailable (journal mode " + mode + ")";
            sqlite3_close(db);
            return OpenResult::Failed;
        }
        if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failWith(rc);
    }
    std::string check;
    if ((rc = QueryText(db, "PRAGMA quick_check", check)) != SQLITE_OK) return failWith(rc);
    if (check != "ok") {
        // The report spans lines; the log keeps one line per event.
        for (char& ch : check) {
            if (ch == '\n') ch = ' ';
        }
        error = "integrity check: " + check;
        sqlite3_close(db);
        return OpenResult::Corrupt;
    }
    if (!_existingOnly) {
        rc = Exec(db,
                  "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                  "WITHOUT ROWID");
        if (rc != SQLITE_OK) return failWith(rc);
    }

    std::map<std::string, std::string, std::less<>> stored;
    sqlite3_stmt* stmt = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr)) != SQLITE_OK) {
        return failWith(rc);
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        stored.emplace(ColumnString(stmt, 0), ColumnString(stmt, 1));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return failWith(rc);

    // Writes made while no database was open stay pending on top of what is stored.
    for (std::string_view key : _dirty) {
        auto it = _values.find(key);
        if (it == _values.end()) {
            if (auto gone = stored.find(key); gone != stored.end()) stored.erase(gone);
        } else {
            stored.insert_or_assign(std::string(key), it->second);
        }
    }
    _values = std::move(stored);
    _db = db;
    return OpenResult::Ok;
}

void KeyValueStore::Close() {
    // A failed Flush keeps _dirty intact, so its size is the number of lost writes.
    if (_db && !_dirty.empty() && !Flush()) {
        Log::Error(TAG + std::string("Closing ") + _folder + " lost " + std::to_string(_dirty.size()) +
                   " unflushed writes");
    }
    // Without an open database, values and pending writes are kept, for the next successful Open
    // to merge.
    if (_db) {
        _dirty.clear();
        _values.clear();
    }
    // The database closes before the lock goes, so that another process cannot take the folder
    // while this handle is still open.
    CloseDatabase();
    ReleaseLock();
}

void KeyValueStore::CloseDatabase() {
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _readOnly = false;
    if (!_scratch.empty()) {
        std::error_code ec;
        fs::remove_all(_scratch, ec);
        _scratch.clear();
    }
}

void KeyValueStore::ReleaseLock() {
    if (_lockFd >= 0) ::close(_lockFd);  // closing the only descriptor releases the flock
    _lockFd = -1;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::string(value));
    } else {
        it->second.assign(value);
    }
    MarkDirty(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    MarkDirty(key);
}

void KeyValueStore::MarkDirty(std::string_view key) {
    if (_dirty.find(key) == _dirty.end()) _dirty.emplace(key);
}

std::vector<std::string> KeyValueStore::Keys(std::string_view prefix) const {
    std::vector<std::string> keys;
    // The map is sorted, so keys with a common prefix are neighbours. With "a.x", "b.1", "b.2",
    // "c" and the prefix "b.", the walk starts at "b.1" and stops at "c". An empty prefix returns
    // every key.
    for (auto it = _values.lower_bound(prefix); it != _values.end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first);
    return keys;
}

bool KeyValueStore::Flush() {
    if (_dirty.empty()) return true;
    std::string count = std::to_string(_dirty.size());
    if (!_db)
        return Fail(TAG + std::string("Flush failed: the store is not open; ") + count + " writes kept");
    if (_readOnly)
        return Fail(TAG + std::string("Flush failed: ") + _folder + " is open for reading only; " + count +
                    " writes kept");

    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    int rc = Exec(_db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(_db,
                                "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                -1, &upsert, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &remove, nullptr);
    for (auto key = _dirty.begin(); rc == SQLITE_OK && key != _dirty.end(); ++key) {
        auto value = _values.find(std::string_view(*key));
        sqlite3_stmt* stmt = value != _values.end() ? upsert : remove;
        sqlite3_reset(stmt);
        rc = sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (rc == SQLITE_OK && stmt == upsert) {
            rc = sqlite3_bind_text(stmt, 2, value->second.data(), static_cast<int>(value->second.size()),
                                   SQLITE_STATIC);
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    std::string error = rc != SQLITE_OK ? sqlite3_errmsg(_db) : "";
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (rc == SQLITE_OK) {
        rc = Exec(_db, "COMMIT");
        if (rc != SQLITE_OK) error = sqlite3_errmsg(_db);
    }
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(_db)) Exec(_db, "ROLLBACK");
        return Fail(TAG + std::string("Flush to ") + _folder + " failed: " + error + "; " + count +
                    " writes kept for a retry");
    }
    _dirty.clear();
    _lastError.clear();
    return true;
}

KeyValueStore& KeyValueStore::Default() {
    auto& slot = DefaultSlot();
    if (!slot) {
        throw std::logic_error("KeyValueStore::Default used before KeyValueStore::OpenDefault");
    }
    return *slot;
}

bool KeyValueStore::OpenDefault(const std::string& folder) {
    auto& slot = DefaultSlot();
    // The slot is filled before Open runs, so after a failed open HasDefault is true and Default
    // returns a store that works in memory only.
    if (!slot) slot = std::make_unique<KeyValueStore>();
    return slot->Open(folder);
}

bool KeyValueStore::HasDefault() {
    return DefaultSlot() != nullptr;
}

// Destroying the store closes it, which flushes pending writes; references obtained from Default
// are invalid afterwards.
void KeyValueStore::ResetDefault() {
    DefaultSlot().reset();
}

}  // namespace engine
