#pragma once
// The persistent key-value store: text values by text key in one SQLite file ("store.sqlite") of the
// persistent data folder.
//
// Writes are visible to reads at once and become durable together at Flush, in one transaction (write-ahead
// log, synchronous commit). Pending writes are kept in memory, not in an open transaction, so that a failed
// commit (disk full, I/O error) never loses them: Flush reports the failure and the next Flush tries again.
// A crash before Flush loses only the writes made since the last successful Flush, never part of a record.
//
// One process owns a data folder at a time: Open takes an exclusive lock on "store.lock" beside the database
// for the store's lifetime and fails with a message naming the folder when another process holds it.
// A database that SQLite reports as corrupt (or that is no database) is moved aside as
// "store.sqlite.corrupt-YYYYMMDD-HHMMSS" and a fresh store starts, with one error log line.
//
// Main thread only. The owner of an instance is whoever made it; the class-wide instance (Default) lives
// until ResetDefault or process exit.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BlockPool.h"

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    static constexpr const char* FILE_NAME = "store.sqlite";
    static constexpr const char* LOCK_NAME = "store.lock";

    KeyValueStore();
    // Opens at once; check IsOpen / LastError.
    explicit KeyValueStore(const std::string& folder);
    // Close(): pending writes are flushed first.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (creating the folder and the file when missing) and loads the stored values. Closes a previously
    // open folder first. False when the folder is in use by another process or cannot be opened; LastError
    // then holds a message for the player that names the folder. Values written while closed are kept and
    // join the opened store's pending writes.
    bool Open(const std::string& folder);
    // Open for inspection tools: the folder and its database must already exist (neither is created),
    // and a corrupt database, an empty file or a database without the store's table fails the open
    // (LastError says so) instead of being moved aside or made into a store.
    bool OpenExisting(const std::string& folder);
    // Open for reading only, as OpenExisting but never changing a byte in the folder and working on a
    // read-only one: the lock file is only read-locked (shared, still refused while a process holds the
    // folder) and never created; a database with write-ahead log content is read from a private copy,
    // any other one as immutable. Flush always fails.
    bool OpenReadOnly(const std::string& folder);
    // Flushes pending writes, then releases the database and the lock. Safe to call twice.
    void Close();
    bool IsOpen() const { return _db != nullptr; }
    const std::string& Folder() const { return _folder; }
    // The message of the last failed Open or Flush; empty after a success.
    const std::string& LastError() const { return _lastError; }

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    // The keys that start with prefix, in byte order.
    std::vector<std::string> Keys(std::string_view prefix = {}) const;

    // Commits every pending write in one transaction. On failure: false, one error log line, LastError set,
    // and the writes stay pending for the next Flush. True when nothing was pending.
    bool Flush();
    // Number of keys written or deleted since the last successful Flush.
    std::size_t PendingCount() const { return _dirty.size(); }

    // The class-wide store, opened by OpenDefault on the persistent data folder. Using Default before
    // OpenDefault is a programming error (std::logic_error). When OpenDefault failed, Default is a closed
    // store that keeps writes in memory and fails every Flush, so the game still runs.
    static KeyValueStore& Default();
    static bool OpenDefault(const std::string& folder);
    // Whether OpenDefault has been called (the default may still have failed to open).
    static bool HasDefault();
    // Closes (flushing) and forgets the class-wide store; the next Default needs OpenDefault again.
    static void ResetDefault();

private:
    enum class OpenResult { Ok, Corrupt, Failed };
    OpenResult OpenDatabase(const std::string& path, std::string& error);
    bool CheckExisting(const std::string& folder);
    void CloseDatabase();
    void ReleaseLock();
    bool Fail(std::string message);
    // Takes a flock on the lock file `fd` without waiting; on failure closes it and says why.
    bool Lock(int fd, int operation, const std::string& folder);
    void MarkDirty(std::string_view key);

    // Its nodes and keys come from the BlockPool: a steady game marks the same few keys again after
    // every flush, and takes back the memory the last flush gave up.
    using KeySet = std::set<PoolString, std::less<>, BlockPoolAllocator<PoolString>>;

    sqlite3* _db = nullptr;
    int _lockFd = -1;
    std::string _folder;
    std::string _lastError;
    bool _existingOnly = false;                               // inside OpenExisting or OpenReadOnly
    bool _readOnly = false;                                   // opened by OpenReadOnly
    std::string _scratch;                                     // private copy of a read-only store
    std::map<std::string, std::string, std::less<>> _values;  // committed state plus pending writes
    KeySet _dirty;                                            // keys changed since the last good Flush
};

}  // namespace engine
