// The file server: the fixed names only, from inside the folder only, with their content
// types; the seeding of a fresh folder; and the real process as an operator starts it.
#include "server/files/file_server.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "platform/http.h"
#include "platform/test_support/temp_dir.h"
#include "server/files/files_options.h"
#include "server/files/served_files.h"
#include "server/files/service_process.h"

namespace zt::server {
namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, so a test can name a nested path in one step. An
// existing file is overwritten, and binary mode keeps the bytes as given.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so a caller
// that cares about the difference must check existence itself.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder with every served file (its own name as content) and a file server on it.
class FileServerTest : public ::testing::Test {
 protected:
  // Only lays out the files; the server is not started here, so a test can still change the folder
  // and pick the size limit before it calls Start. secret.txt lies inside the root, outside.txt
  // one level above it.
  void SetUp() override {
    root_ = dir_.path() / "files";
    for (std::string_view name : kServedFiles) Write(root_ / name, std::string(name));
    Write(root_ / "MRX_config_file" / "secret.txt", "not served");
    Write(dir_.path() / "outside.txt", "outside the folder");
    log_.SetSink({});
  }
  // Port 0 lets the system pick a free port, so the client can be built only after the server has
  // started and port() is known.
  void Start(size_t maxFileBytes = 1024 * 1024) {
    FileServerOptions options;
    options.port = 0;
    options.root = root_;
    options.maxFileBytes = maxFileBytes;
    server_ = std::make_unique<FileServer>(log_, options);
    ASSERT_TRUE(server_->Start());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // Members are destroyed in reverse order: the client goes first, then the server, then the log
  // it was given, and the temporary folder last, after the server that reads from it.
  testing::TempDir dir_;
  fs::path root_;
  engine::Log log_;
  std::unique_ptr<FileServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(FileServerTest, ServesEachFixedNameWithItsContentType) {
  Start();
  for (std::string_view name : kServedFiles) {
    SCOPED_TRACE(name);
    const httplib::Result r = client_->Get("/" + std::string(name));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // SetUp wrote each file's own name as its content, so a mix-up between two files would show
    // here.
    EXPECT_EQ(r->body, name);
    EXPECT_EQ(r->get_header_value("Content-Type"),
              name.ends_with(".json") ? "application/json" : "text/plain; charset=utf-8");
  }
}

TEST_F(FileServerTest, RefusesEveryOtherPathAndEveryWayOut) {
  // Three traps, set before the server starts: a link under a name that is not served, a served
  // name that links out of the root, and a served name that is a directory. The originals are
  // removed first because create_symlink fails on a path that exists.
  fs::create_symlink(dir_.path() / "outside.txt", root_ / "MRX_config_file" / "cancelban.txt.tmp");
  fs::remove(root_ / "MRX_config_file" / "userban.txt");
  fs::create_symlink(dir_.path() / "outside.txt", root_ / "MRX_config_file" / "userban.txt");
  fs::remove(root_ / "MRX_config_file" / "usernameban.txt");
  fs::create_directory(root_ / "MRX_config_file" / "usernameban.txt");
  Start();
  // "%2e%2e" is ".." percent-encoded. The spellings with "..", a doubled slash or a trailing slash
  // point at files that are served under their plain names, and still must get 404.
  for (const char* path : {"/", "/MRX_config_file/secret.txt", "/MRX_config_file/../MRX_config_file/cancelban.txt",
                           "/%2e%2e/outside.txt", "/../outside.txt", "//MRX_config_file/cancelban.txt",
                           "/MRX_config_file/userban.txt", "/MRX_config_file/usernameban.txt",
                           "/MRX_config_file/cancelban.txt.tmp", "/ios_config.json/"}) {
    SCOPED_TRACE(path);
    const httplib::Result r = client_->Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(r->body.find("outside the folder"), std::string::npos);
  }
}

TEST_F(FileServerTest, ALinkThatStaysInsideTheFolderIsServed) {
  Write(root_ / "lists" / "bans.txt", "a,b,c");
  fs::remove(root_ / "MRX_config_file" / "userban.txt");
  // Unlike the link in the test before, this one ends inside the root, at a file whose own path is
  // not a fixed name. Where the link ends decides, not that it is a link.
  fs::create_symlink(root_ / "lists" / "bans.txt", root_ / "MRX_config_file" / "userban.txt");
  Start();
  const httplib::Result r = client_->Get("/MRX_config_file/userban.txt");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "a,b,c");
}

TEST_F(FileServerTest, MissingOversizedAndWriteRequests) {
  fs::remove(root_ / "android_config.json");
  Write(root_ / "ios_config.json", std::string(100, 'x'));
  // With a limit of 50 bytes, the 100-byte ios_config.json is refused with 500, while userban.txt,
  // holding its own 27-character path, still fits.
  Start(50);
  EXPECT_EQ(client_->Get("/android_config.json")->status, 404);
  EXPECT_EQ(client_->Get("/ios_config.json")->status, 500);
  EXPECT_EQ(client_->Get("/MRX_config_file/userban.txt")->status, 200);

  const httplib::Result head = client_->Head("/MRX_config_file/userban.txt");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());

  const httplib::Result post = client_->Post("/MRX_config_file/userban.txt", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");
  EXPECT_EQ(client_->Delete("/MRX_config_file/userban.txt")->status, 405);
  // Neither the POST body "x" nor the DELETE reached the disk.
  EXPECT_EQ(Read(root_ / "MRX_config_file" / "userban.txt"), "MRX_config_file/userban.txt");
}

TEST(FileServerSeed, AnEmptyFolderGetsTheExampleAndAFilledOneIsLeftAlone) {
  testing::TempDir dir;
  engine::Log log;
  log.SetSink({});
  const FilesParse parsed = ParseFilesOptions({"--data", dir.path().string()});
  ASSERT_TRUE(parsed.command) << parsed.error;
  const fs::path folder = FilesFolder(*parsed.command);
  EXPECT_EQ(folder, dir.path() / "files");

  ASSERT_TRUE(SeedFolder(log, folder, parsed.command->example));
  for (std::string_view name : kServedFiles) {
    SCOPED_TRACE(name);
    // Checked apart from the content, since Read gives the same empty string for two missing
    // files.
    EXPECT_TRUE(fs::is_regular_file(folder / name));
    EXPECT_EQ(Read(folder / name), Read(parsed.command->example / name));
  }
  // The example bans nobody, and its lists are long enough to be read at all.
  const std::string bans = Read(folder / "MRX_config_file" / "userban.txt");
  EXPECT_GE(std::count(bans.begin(), bans.end(), ','), 2);

  // This folder holds just one of the served files. SeedFolder still succeeds but does not fill
  // the gaps: ios_config.json stays absent, so seeding goes by the whole folder, not file by file.
  const fs::path own = dir.path() / "own";
  Write(own / "MRX_config_file" / "userban.txt", "x,y,z");
  ASSERT_TRUE(SeedFolder(log, own, parsed.command->example));
  EXPECT_FALSE(fs::exists(own / "ios_config.json"));
  EXPECT_EQ(Read(own / "MRX_config_file" / "userban.txt"), "x,y,z");
}

TEST(FilesOptions, ReadsTheCommandLineAndSaysWhatIsWrong) {
  const FilesParse root = ParseFilesOptions({"--root", "/srv/files", "--port", "9000", "--host", "0.0.0.0"});
  ASSERT_TRUE(root.command) << root.error;
  EXPECT_EQ(FilesFolder(*root.command), fs::path("/srv/files"));
  EXPECT_EQ(root.command->service.port, 9000);
  EXPECT_EQ(root.command->service.host, "0.0.0.0");
  // An empty command line is valid and selects the example folder itself.
  const FilesParse none = ParseFilesOptions({});
  ASSERT_TRUE(none.command);
  EXPECT_EQ(FilesFolder(*none.command), none.command->example);

  struct Case {
    std::vector<std::string_view> args;
    const char* why;
  };
  // Each text is looked for inside the error, which may say more around it. 70000 is past 65535,
  // the largest port 16 bits can hold.
  const Case cases[] = {
      {{"--data", "a", "--root", "b"}, "--data and --root exclude each other"},
      {{"--port", "70000"}, "expected a port from 0 to 65535"},
      {{"--port"}, "--port needs a value"},
      {{"--list", "x"}, "unknown option --list"},
  };
  for (const Case& c : cases) {
    const FilesParse parsed = ParseFilesOptions(c.args);
    EXPECT_FALSE(parsed.command);
    EXPECT_NE(parsed.error.find(c.why), std::string::npos) << parsed.error;
  }
}

TEST(FilesProcess, SeedsServesAndStopsOnSigterm) {
  testing::TempDir dir;
  // The data folder does not exist yet, so the process has to seed it before it can serve.
  // StartService adds "--port 0" and leaves url empty if no listening line appears in time.
  test::StartedService s = test::StartService(dir.path(), "files", {"--data", (dir.path() / "data").string()});
  ASSERT_FALSE(s.url.empty()) << s.process->Stderr();
  const platform::HttpResponse r =
      platform::PerformHttpRequest(platform::HttpRequest::Get(s.url + "/MRX_config_file/ios_config_202109.json"));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("\"require_v\""), std::string::npos);
  s.process->Signal(SIGTERM);
  // ExitCode returns nothing when the process outlives its five seconds, which is not equal to 0,
  // so a hang on SIGTERM fails here too.
  EXPECT_EQ(test::ExitCode(*s.process), 0);
  EXPECT_NE(s.process->Stderr().find("seeded"), std::string::npos);
}

TEST(FilesProcess, AFolderThatCannotBeReadEndsItWithOne) {
  testing::TempDir dir;
  // Started directly, because StartService waits for a listening line and this process should end
  // without one. A missing --root folder is an error and is not created or seeded.
  e2e::ChildProcess p(ZT_SERVER_BINARY, {"files", "--root", (dir.path() / "missing").string(), "--port", "0"},
                      dir.path(), "files");
  EXPECT_EQ(test::ExitCode(p), 1);
  EXPECT_NE(p.Stderr().find("cannot be read"), std::string::npos) << p.Stderr();
}

TEST(FilesProcess, HelpListsTheOptions) {
  testing::TempDir dir;
  e2e::ChildProcess p(ZT_SERVER_BINARY, {"files", "--help"}, dir.path(), "help");
  EXPECT_EQ(test::ExitCode(p), 0);
  // Help is a success and goes to standard output, while the failure above is reported on standard
  // error.
  EXPECT_NE(p.Stdout().find("usage: ziptumble-server files"), std::string::npos);
  EXPECT_NE(p.Stdout().find("--root DIR"), std::string::npos);
}

}  // namespace
}  // namespace zt::server
