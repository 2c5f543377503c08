#include "engine/store/KeyValueStore.h"

#include "core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// Runs `body` in a forked child and returns its exit status (or 128 + signal when it was killed).
int RunInChild(const std::function<int()>& body) {
    // The child leaves through _exit so that it does not return into the test runner or run the
    // exit handlers and static destructors it inherited from the parent.
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A SIGKILL, signal 9, comes back as 137, which cannot be mistaken for the small codes the
    // bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> CorruptCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can only match at the start, so this is a prefix test. Names with
        // -wal are left out because a write-ahead log moved along with the database would
        // otherwise count as a second copy.
        if (name.rfind("store.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(KeyValueStoreTest, WritesAreReadAtOnceAndSurviveReopenAfterFlush) {
    testsupport::TempDir dir;
    {
        KeyValueStore store(dir.str());
        ASSERT_TRUE(store.IsOpen()) << store.LastError();
        store.SetString("PDI_CountInfo", "AAEC");
        store.SetString("gone", "x");
        store.SetString("empty", "");
        EXPECT_EQ(store.GetString("PDI_CountInfo"), "AAEC");
        EXPECT_TRUE(store.HasKey("empty"));
        EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
        ASSERT_TRUE(store.Flush());
        // The first flush committed this key, so the delete has to remove a stored row and not
        // just cancel a waiting write. With the overwrite below that makes two pending changes.
        store.DeleteKey("gone");
        store.SetString("PDI_CountInfo", std::string(2048, 'z'));
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_EQ(store.PendingCount(), 2u);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(store.PendingCount(), 0u);
    }
    KeyValueStore reopened(dir.str());
    ASSERT_TRUE(reopened.IsOpen());
    EXPECT_EQ(reopened.GetString("PDI_CountInfo"), std::string(2048, 'z'));
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_TRUE(reopened.HasKey("empty"));
    // A stored empty string is a value, not an absence, so the fallback must not replace it.
    EXPECT_EQ(reopened.GetString("empty", "fallback"), "");
}

// What the database file holds, read over a connection of its own.
std::map<std::string, std::string> StoredRows(const fs::path& folder) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(
        sqlite3_open_v2((folder / KeyValueStore::FILE_NAME).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr), SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.emplace(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

TEST(KeyValueStoreTest, EveryFlushWritesEachChangedKeyOfItsOwnRound) {
    // Rounds of writes on one store, a flush after each: keys come back after flushes, short and
    // long, deleted after being set and set after being deleted.
    const std::string longKey = "PDI_" + std::string(40, 'L');
    struct Write {
        std::string key;
        const char* value;  // null: delete
    };
    std::vector<std::vector<Write>> rounds = {
        {{"PDI_CountInfo", "c1"}, {"PDI_SettingInfo", "s1"}, {longKey, "l1"}},
        {{"z", "1"}, {"PDI_CountInfo", nullptr}, {"PDI_SettingInfo", "s2"}},
        {{"PDI_CountInfo", "c3"}, {"z", nullptr}, {"after.the.deletes", "n"}, {longKey, nullptr}},
        {{"x", "x"}, {"x", nullptr}, {"PDI_SettingInfo", "s4"}, {"PDI_SettingInfo", "s4b"}},
        {{longKey, "l5"}, {"PDI_CountInfo", "c5"}, {"a", "1"}, {"b", "2"}, {"c", "3"}},
    };
    // Many keys in one flush, then some of them again.
    std::vector<Write> many, some;
    for (int i = 0; i < 100; ++i)
        many.push_back({"many." + std::to_string(i), "m"});
    for (int i = 0; i < 100; i += 3)
        some.push_back({"many." + std::to_string(i), i % 2 ? "odd" : nullptr});
    rounds.push_back(many);
    rounds.push_back(some);
    testsupport::TempDir dir;
    KeyValueStore store(dir.str());
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    std::map<std::string, std::string> expected;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        std::set<std::string> touched;
        for (const Write& w : rounds[i]) {
            bool had = store.HasKey(w.key);
            if (w.value) {
                store.SetString(w.key, w.value);
                expected[w.key] = w.value;
            } else {
                store.DeleteKey(w.key);
                expected.erase(w.key);
            }
            if (w.value || had) touched.insert(w.key);
        }
        EXPECT_EQ(store.PendingCount(), touched.size());
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(store.PendingCount(), 0u);
        EXPECT_EQ(StoredRows(dir.path()), expected);
    }
}

TEST(KeyValueStoreTest, CrashLosesOnlyTheWritesAfterTheLastFlush) {
    struct Case {
        const char* name;
        bool killed;  // SIGKILL instead of _exit: no chance to run any clean-up at all
    };
    for (Case c : {Case{"exit", false}, Case{"kill", true}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        int status = RunInChild([&] {
            KeyValueStore store(dir.str());
            // Codes 10 and 11 mark a failed set-up in the child; neither equals the expected 0 or
            // 137, so the status check below catches them.
            if (!store.IsOpen()) return 10;
            store.SetString("a", std::string(2000, 'a'));
            store.SetString("b", "kept");
            if (!store.Flush()) return 11;
            store.SetString("a", "changed");
            store.SetString("c", "new");
            store.DeleteKey("b");
            if (c.killed) raise(SIGKILL);
            _exit(0);  // skips the destructor, which would flush
        });
        ASSERT_EQ(status, c.killed ? 128 + SIGKILL : 0);

        KeyValueStore store(dir.str());
        ASSERT_TRUE(store.IsOpen()) << store.LastError();  // the dead child's lock is gone with it
        EXPECT_EQ(store.GetString("a"), std::string(2000, 'a'));
        EXPECT_EQ(store.GetString("b"), "kept");
        EXPECT_FALSE(store.HasKey("c"));
    }
}

TEST(KeyValueStoreTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& db) { std::ofstream(db, std::ios::binary) << std::string(5000, '\x5a'); }},
        {"damaged page",
         [](const fs::path& db) {
             // Opening for both reading and writing keeps the existing bytes, where plain output
             // would truncate the file. Bytes 4096 to 8191 are overwritten and the SQLite header
             // at offset 0 stays intact, so the file still looks like a database at first sight.
             std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096);
             f << std::string(4096, '\xff');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        fs::path db = dir.path() / KeyValueStore::FILE_NAME;
        {
            KeyValueStore store(dir.str());
            // Fifty values of 300 bytes make 15,000 bytes, enough to stretch the file beyond the
            // 8192 bytes where the page damage ends.
            for (int i = 0; i < 50; ++i)
                store.SetString("key" + std::to_string(i), std::string(300, 'v'));
            ASSERT_TRUE(store.Flush());
        }
        c.damage(db);
        std::string damaged = ReadFile(db);

        engine::LogCapture log;
        KeyValueStore store(dir.str());
        ASSERT_TRUE(store.IsOpen()) << store.LastError();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.CountContaining("moved aside"), 1);
        auto copies = CorruptCopies(dir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), damaged);
        EXPECT_FALSE(store.HasKey("key0"));

        store.SetString("fresh", "yes");
        ASSERT_TRUE(store.Flush());
        store.Close();
        KeyValueStore reopened(dir.str());
        EXPECT_EQ(reopened.GetString("fresh"), "yes");
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }
}

TEST(KeyValueStoreTest, SecondProcessOnTheSameFolderIsRefusedUntilTheFirstCloses) {
    testsupport::TempDir dir;
    engine::LogCapture log;
    // Only an exit status gets out of the child, so the result is coded: 0 for opened, 1 for
    // refused with the folder in the message, 2 for refused without it.
    auto tryOpen = [&] {
        KeyValueStore other;
        if (other.Open(dir.str())) return 0;
        return other.LastError().find(dir.str()) != std::string::npos ? 1 : 2;
    };
    {
        KeyValueStore owner(dir.str());
        ASSERT_TRUE(owner.IsOpen());
        owner.SetString("k", "v");
        EXPECT_EQ(RunInChild(tryOpen), 1);  // refused, and the message names the folder
        EXPECT_TRUE(owner.Flush());         // the refused open left the owner's store alone
    }
    EXPECT_EQ(RunInChild(tryOpen), 0);
}

TEST(KeyValueStoreTest, FailedFlushKeepsPendingWritesForTheNextFlush) {
    testsupport::TempDir dir;
    KeyValueStore store(dir.str());
    ASSERT_TRUE(store.IsOpen());
    store.SetString("k", "v1");
    ASSERT_TRUE(store.Flush());
    store.SetString("k", "v2");
    store.SetString("n", "new");

    // Another connection holding the write lock makes the commit fail as a busy disk would.
    sqlite3* blocker = nullptr;
    // A plain SQLite connection does not go through the store's own check for a second opener, so
    // it can get at the file while the store is open.
    ASSERT_EQ(sqlite3_open((dir.path() / KeyValueStore::FILE_NAME).c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        engine::LogCapture log;
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_NE(store.LastError().find("kept for a retry"), std::string::npos);
    }
    EXPECT_EQ(store.PendingCount(), 2u);
    EXPECT_EQ(store.GetString("k"), "v2");
    // The exclusive transaction has to end before the retry, or the next flush would fail the same
    // way.
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.LastError().empty());
    store.Close();
    KeyValueStore reopened(dir.str());
    EXPECT_EQ(reopened.GetString("k"), "v2");
    EXPECT_EQ(reopened.GetString("n"), "new");
}

TEST(KeyValueStoreTest, DefaultIsOpenedOnTheDataFolderAndFlushesWhenReset) {
    testsupport::TempDir dir;
    // The default store is shared by the whole process, so a test that ran earlier could have left
    // one open; clearing it makes the first throw certain.
    KeyValueStore::ResetDefault();
    EXPECT_THROW(KeyValueStore::Default(), std::logic_error);
    ASSERT_TRUE(KeyValueStore::OpenDefault(dir.str()));
    KeyValueStore::Default().SetString("k", "v");
    // Nothing was flushed explicitly, so the value found on reopening was written by this reset.
    KeyValueStore::ResetDefault();
    EXPECT_THROW(KeyValueStore::Default(), std::logic_error);
    KeyValueStore reopened(dir.str());
    EXPECT_EQ(reopened.GetString("k"), "v");
}

TEST(KeyValueStoreTest, StoreThatCouldNotOpenKeepsWritesInMemoryAndFailsFlush) {
    testsupport::TempDir dir;
    KeyValueStore owner(dir.str());
    engine::LogCapture log;
    KeyValueStore refused(dir.str());
    ASSERT_FALSE(refused.IsOpen());
    refused.SetString("k", "v");
    EXPECT_EQ(refused.GetString("k"), "v");
    EXPECT_FALSE(refused.Flush());
    EXPECT_EQ(refused.PendingCount(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);  // the refused open, the failed flush
}

TEST(KeyValueStoreTest, FolderItCannotOpenIsNamedWithTheReason) {
    testsupport::TempDir dir;
    fs::path deep = dir.path();
    // Each step adds 61 characters with the separator, so a 20-character base ends at 752 after
    // twelve steps. Sixty characters is within the usual limit for one name; it is the whole path
    // that is too long.
    while (deep.string().size() < 700)
        deep /= std::string(60, 'd');
    fs::create_directories(dir.path() / "taken" / "store.sqlite");  // a folder where the file belongs
    struct Case {
        fs::path folder;
        const char* reason;
    };
    for (const Case& c : {Case{deep, "too long"}, Case{dir.path() / "taken", "directory"}}) {
        SCOPED_TRACE(c.folder.string());
        engine::LogCapture log;
        KeyValueStore store(c.folder.string());
        EXPECT_FALSE(store.IsOpen());
        EXPECT_NE(store.LastError().find(c.folder.string()), std::string::npos) << store.LastError();
        EXPECT_NE(store.LastError().find(c.reason), std::string::npos) << store.LastError();
    }
}

// Every entry of a folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = {ReadFile(entry.path()), fs::last_write_time(entry.path())};
    return files;
}

// A store whose last writes are only in its write-ahead log, as a killed game leaves it.
void MakeKilledStore(const fs::path& folder) {
    ASSERT_EQ(RunInChild([&] {
                  KeyValueStore store(folder.string());
                  store.SetString("k", "in the log");
                  if (!store.Flush()) return 1;
                  raise(SIGKILL);
                  return 2;
              }),
              128 + SIGKILL);
    ASSERT_GT(fs::file_size(folder / (std::string(KeyValueStore::FILE_NAME) + "-wal")), 0u);
}

}  // namespace

TEST(KeyValueStoreTest, OpenExistingCreatesNothingAndLeavesACorruptFileAlone) {
    testsupport::TempDir dir;
    engine::LogCapture log;
    KeyValueStore store;
    fs::path missing = dir.path() / "typo";
    EXPECT_FALSE(store.OpenExisting(missing.string()));
    EXPECT_NE(store.LastError().find("No data folder"), std::string::npos) << store.LastError();
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(store.OpenExisting(dir.str()));
    EXPECT_NE(store.LastError().find("No store in"), std::string::npos) << store.LastError();
    EXPECT_TRUE(fs::is_empty(dir.path()));

    fs::path db = dir.path() / KeyValueStore::FILE_NAME;
    {
        KeyValueStore made(dir.str());
        made.SetString("k", "v");
        ASSERT_TRUE(made.Flush());
    }
    ASSERT_TRUE(store.OpenExisting(dir.str())) << store.LastError();
    EXPECT_EQ(store.GetString("k"), "v");
    store.Close();
    std::ofstream(db, std::ios::binary) << std::string(5000, '\x5a');
    EXPECT_FALSE(store.OpenExisting(dir.str()));
    EXPECT_NE(store.LastError().find("Corrupt store"), std::string::npos) << store.LastError();
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
    EXPECT_EQ(ReadFile(db), std::string(5000, '\x5a'));
}

// Two stores holding "k": one whose value is still in the log of a killed game, one closed cleanly.
void MakeKilledAndClosedStores(const testsupport::TempDir& killed, const testsupport::TempDir& closed) {
    MakeKilledStore(killed.path());
    KeyValueStore store(closed.str());
    store.SetString("k", "checkpointed");
}

TEST(KeyValueStoreTest, OpenReadOnlyChangesNoByteAndRefusesWhatIsNoStore) {
    engine::LogCapture log;
    testsupport::TempDir killed, closed;
    MakeKilledAndClosedStores(killed, closed);
    for (auto [dir, value] : {std::pair{&killed, "in the log"}, std::pair{&closed, "checkpointed"}}) {
        auto before = Snapshot(dir->path());
        KeyValueStore store;
        ASSERT_TRUE(store.OpenReadOnly(dir->str())) << store.LastError();
        EXPECT_EQ(store.GetString("k"), value);
        store.SetString("k", "changed");
        EXPECT_FALSE(store.Flush());
        store.Close();
        EXPECT_TRUE(Snapshot(dir->path()) == before) << dir->str();
    }

    // An empty file and another program's database are reported and left exactly as they are.
    testsupport::TempDir empty, foreign;
    std::ofstream(empty.path() / KeyValueStore::FILE_NAME);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((foreign.path() / KeyValueStore::FILE_NAME).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    struct Case {
        testsupport::TempDir* dir;
        const char* error;
    } cases[] = {{&empty, "Empty file"}, {&foreign, "not a store of this game"}};
    for (const Case& c : cases) {
        auto before = Snapshot(c.dir->path());
        KeyValueStore store;
        EXPECT_FALSE(store.OpenReadOnly(c.dir->str()));
        EXPECT_NE(store.LastError().find(c.error), std::string::npos) << store.LastError();
        EXPECT_TRUE(Snapshot(c.dir->path()) == before) << c.error;
        // Nor does import's open make either a store (it takes the lock file, which is its own).
        EXPECT_FALSE(store.OpenExisting(c.dir->str()));
        EXPECT_NE(store.LastError().find(c.error), std::string::npos) << store.LastError();
        EXPECT_TRUE(Snapshot(c.dir->path())[KeyValueStore::FILE_NAME] == before[KeyValueStore::FILE_NAME]);
    }

    // A running game's folder is still refused.
    KeyValueStore game(closed.str());
    KeyValueStore reader;
    EXPECT_FALSE(reader.OpenReadOnly(closed.str()));
    EXPECT_NE(reader.LastError().find("in use"), std::string::npos) << reader.LastError();
}

TEST(KeyValueStoreTest, OpenReadOnlyReadsAReadOnlyFolder) {
    engine::LogCapture log;
    testsupport::TempDir killed, closed;
    MakeKilledAndClosedStores(killed, closed);
    // Root writes through permission bits: a read-only bind mount in a private namespace holds for anyone.
    int status = RunInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 77;
        for (const testsupport::TempDir* dir : {&killed, &closed}) {
            if (mount(dir->str().c_str(), dir->str().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, dir->str().c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return 77;
            KeyValueStore store;
            if (!store.OpenReadOnly(dir->str())) {
                std::fprintf(stderr, "%s\n", store.LastError().c_str());
                return 1;
            }
            if (!store.HasKey("k")) return 2;
        }
        return 0;
    });
    if (status == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(status, 0);
}
