// The report server: every known "/top/" path stored with its fields in order, everything
// else refused with the right status, hostile values stored as text and listed escaped,
// the rate limit per address, and the real process with its --list.
#include "server/reports/report_server.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/http.h"
#include "platform/test_support/temp_dir.h"
#include "server/files/service_process.h"
#include "server/reports/reports_options.h"

namespace zt::server {
namespace {

// Reads the database through a store of its own, separate from the one the server holds, so the
// tests see what was really written. The checks are EXPECT and not ASSERT because ASSERT can
// return only from a void function. After a failure the caller gets whatever was read up to then.
std::vector<StoredReport> Stored(const std::filesystem::path& data) {
  ReportStore store;
  std::string error;
  std::vector<StoredReport> all;
  EXPECT_TRUE(store.Open(ReportDatabase(data), true, error)) << error;
  EXPECT_TRUE(store.ForEach([&](const StoredReport& r) { all.push_back(r); }, error)) << error;
  return all;
}

class ReportServerTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.SetSink({}); }
  // Has to run before PostForm or any use of client_, since both server and client are made here.
  // The defaults are wide enough that a test which is not about a limit does not meet one.
  void Start(double postsPerMinute = 1000, size_t maxBodyBytes = 64 * 1024) {
    ReportServerOptions options;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    options.port = 0;
    options.data = dir_.path() / "data";
    options.postsPerMinute = postsPerMinute;
    options.maxBodyBytes = maxBodyBytes;
    server_ = std::make_unique<ReportServer>(log_, options);
    ASSERT_TRUE(server_->Start());
    // The real port is known only once Start has bound it, so the client is built last.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  // Gives 0 when no response came at all. That is no HTTP status, so a lost connection fails the
  // comparison in the test instead of passing for a refusal.
  int PostForm(const std::string& path, const std::string& body) {
    const httplib::Result r = client_->Post(path, body, "application/x-www-form-urlencoded");
    return r ? r->status : 0;
  }

  // Members are destroyed in reverse order: the client goes first, then the server, then the log
  // it was given, and the directory with its data last. Moving dir_ or log_ below server_ would
  // take them away while the server still exists.
  testing::TempDir dir_;
  engine::Log log_;
  std::unique_ptr<ReportServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ReportServerTest, StoresEachKnownPathWithItsFieldsInOrder) {
  Start();
  for (std::string_view path : kReportPaths) {
    SCOPED_TRACE(path);
    // One body covers several rules: z before a shows that fields are not sorted, the second a
    // that a repeated name is kept, "+" and %21 decode to a space and "!", %2C to a comma, and
    // "empty=" keeps a field without a value.
    EXPECT_EQ(PostForm(std::string(path), "z=1&a=x+y%21&a=second&animal_nums=3%2C12%2C7%2C&empty="), 200);
  }
  const std::vector<StoredReport> all = Stored(dir_.path() / "data");
  ASSERT_EQ(all.size(), kReportPaths.size());
  const ReportFields expected = {{"z", "1"}, {"a", "x y!"}, {"a", "second"}, {"animal_nums", "3,12,7,"}, {"empty", ""}};
  // Reports come back in the order they were posted, so the index of a report is also the index of
  // its path.
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].path, kReportPaths[i]);
    EXPECT_EQ(all[i].fields, expected);
    // The time is that of the run, so just its length is compared with a sample of the format.
    EXPECT_EQ(all[i].receivedAt.size(), std::string("2026-12-24T08:01:02Z").size());
  }
}

TEST_F(ReportServerTest, RefusesWhatIsNotAReport) {
  // The body limit of 1024 bytes is what makes the 2000-byte post below too long, while 1000 posts
  // a minute keeps the rate limit from answering 429 instead.
  Start(1000, 1024);
  struct Case {
    const char* name;
    // Each request is held as a function, so it is sent inside the loop under its own trace and
    // not while the table is being built.
    std::function<httplib::Result()> send;
    int status;
  };
  const std::vector<Case> cases = {
      {"unknown /top/ path", [&] { return client_->Post("/top/register3", "a=1", "application/x-www-form-urlencoded"); },
       404},
      {"path outside /top/", [&] { return client_->Post("/register2", "a=1", "application/x-www-form-urlencoded"); },
       404},
      {"a known path read", [&] { return client_->Get("/top/register2"); }, 405},
      {"a longer body", [&] { return client_->Post("/top/register2", std::string(2000, 'a'), "text/plain"); }, 413},
      {"JSON that is no object", [&] { return client_->Post("/top/register2", "[1,2]", "application/json"); }, 400},
      {"broken JSON", [&] { return client_->Post("/top/register2", "{\"a\":", "application/json"); }, 400},
      {"another content type", [&] { return client_->Post("/top/register2", "<a/>", "text/xml"); }, 400},
      {"a field without a name", [&] { return client_->Post("/top/register2", "=1", "application/x-www-form-urlencoded"); },
       400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const httplib::Result r = c.send();
    // A refusal is still a response; an empty result would mean the connection failed, and
    // r->status could not be read.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
  }
  // Checked once after all the cases: a request that got the right status but was stored anyway
  // shows up here.
  EXPECT_TRUE(Stored(dir_.path() / "data").empty());
}

TEST_F(ReportServerTest, JsonAndHostileValuesAreKeptAsText) {
  Start();
  const std::string injection = "'); DROP TABLE reports; --";
  // Encoding a pair with an empty name yields "=" and the encoded value; substr(1) cuts that "=",
  // so only the value's encoding follows "content=".
  ASSERT_EQ(PostForm("/top/simplereport_register", "content=" + platform::FormEncode({{"", injection}}).substr(1)),
            200);
  // The charset after the media type must not keep the body from being taken as JSON. The values
  // mix a number, a name outside ASCII, a nested object and a boolean.
  const httplib::Result json = client_->Post(
      "/top/gacharesult_register", R"({"resultanimal":3,"sendername":"ナマケモノ","extra":{"x":[1]},"flag":true})",
      "application/json; charset=utf-8");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->status, 200);
  const std::vector<StoredReport> all = Stored(dir_.path() / "data");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].fields, (ReportFields{{"content", injection}}));
  // Values that are not strings are kept as their JSON text: 3 becomes "3", true becomes "true"
  // and the nested object stays compact JSON. The members keep the order in which they were sent.
  EXPECT_EQ(all[1].fields, (ReportFields{{"resultanimal", "3"},
                                         {"sendername", "ナマケモノ"},
                                         {"extra", R"({"x":[1]})"},
                                         {"flag", "true"}}));
}

TEST_F(ReportServerTest, AnAddressThatPostsTooOftenIsToldWhenToReturn) {
  // Three posts a minute also allow three at once, so the loop passes and the fourth post is
  // refused. The next allowance would take about 20 seconds, far longer than these posts need.
  Start(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PostForm("/top/register2", "a=1"), 200);
  const httplib::Result refused = client_->Post("/top/register2", "a=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  // Retry-After has to be a whole number of at least 1, since 0 would invite the client to return
  // at once.
  EXPECT_GE(std::stoi(refused->get_header_value("Retry-After")), 1);
  EXPECT_EQ(Stored(dir_.path() / "data").size(), 3u);
}

TEST(RateLimiter, RefillsOverTimePerAddress) {
  RateLimiter limiter(60, 2);  // one a second after a burst of two
  double retry = 0;
  EXPECT_TRUE(limiter.Allow("a", 100.0, retry));
  EXPECT_TRUE(limiter.Allow("a", 100.0, retry));
  // Half a second at one token a second gives half a token: too little to pass, and 0.5 seconds
  // short of a whole one, which is the retry value checked next.
  EXPECT_FALSE(limiter.Allow("a", 100.5, retry));
  EXPECT_NEAR(retry, 0.5, 1e-9);
  EXPECT_TRUE(limiter.Allow("b", 100.5, retry)) << "another address has its own bucket";
  // The refusal at 100.5 cost nothing: its half token is still there and another half has come
  // since, which makes exactly one.
  EXPECT_TRUE(limiter.Allow("a", 101.0, retry));
  EXPECT_FALSE(limiter.Allow("a", 101.0, retry));
  // 899 seconds would earn 899 tokens, but the bucket holds two, so two calls pass and the third
  // is refused.
  EXPECT_TRUE(limiter.Allow("a", 1000.0, retry));
  EXPECT_TRUE(limiter.Allow("a", 1000.0, retry)) << "a long pause refills up to the burst";
  EXPECT_FALSE(limiter.Allow("a", 1000.0, retry));
}

TEST(ReportBody, FormDecodingKeepsOrderAndMalformedEscapes) {
  struct Case {
    const char* body;
    ReportFields fields;
  };
  // A piece without "=" becomes a name with an empty value, and the empty piece between two "&" is
  // skipped. Escapes that are not two hex digits, such as %zz or a cut-off %4, stay as they are.
  // Only the first "=" splits, so "k=a=b" keeps "a=b" as its value.
  const Case cases[] = {
      {"a=1&b=x+y%21", {{"a", "1"}, {"b", "x y!"}}},
      {"flag&&c=", {{"flag", ""}, {"c", ""}}},
      {"v=%zz%4&w=%E5%90%8D", {{"v", "%zz%4"}, {"w", "名"}}},
      {"k=a=b", {{"k", "a=b"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(ParseFormBody(c.body), c.fields);
  }
  std::string error;
  std::string many;
  // 300 distinct fields pass the limit of 256, and the body as a whole is refused with the reason
  // in error.
  for (int i = 0; i < 300; ++i) many += "f" + std::to_string(i) + "=1&";
  EXPECT_FALSE(ParseReportBody("application/x-www-form-urlencoded", many, {}, error));
  EXPECT_NE(error.find("more than 256 fields"), std::string::npos);
}

TEST(ReportLine, EscapesSoEachReportIsOneHarmlessLine) {
  struct Case {
    std::string value;
    std::string shown;
  };
  // The nul case gives its length, 5, because a string built from the bare literal would end at
  // the nul. The literal with \x9b is split so that the "2" after it is not read as another hex
  // digit; its two bytes are the UTF-8 form of U+009B, a control character that terminals can take
  // as the start of an escape sequence. Ordinary text outside ASCII passes unchanged.
  const Case cases[] = {
      {"plain text", "plain text"},
      {"two\nlines\r\tx", "two\\nlines\\r\\tx"},
      {"say \"hi\" \\o/", "say \\\"hi\\\" \\\\o/"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\xc2\x9b" "2J", "\\u009b2J"},
      {"ナマケモノ", "ナマケモノ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The field's name carries a control character too, so names are shown to be escaped like
    // values.
    const StoredReport report{1, "2026-12-24T08:01:02Z", "/top/register2", {{"n\x01", c.value}}};
    EXPECT_EQ(ReportLine(report), "2026-12-24T08:01:02Z /top/register2 n\\x01=\"" + c.shown + "\"");
  }
}

TEST(ReportsProcess, StoresPostsAndListsThemAfterAStop) {
  testing::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  {
    test::StartedService s = test::StartService(dir.path(), "reports", {"--data", data});
    ASSERT_FALSE(s.url.empty()) << s.process->Stderr();
    const platform::HttpResponse r = platform::PerformHttpRequest(platform::HttpRequest::PostForm(
        s.url + "/top/registergameinfo", {{"sender_username", "No name"}, {"score", "3"}, {"note", "a\nb"}}));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    // SIGTERM must end in an orderly stop with exit code 0; a process killed by the signal would
    // not report that.
    s.process->Signal(SIGTERM);
    EXPECT_EQ(test::ExitCode(*s.process), 0);
  }
  // Another process reads the same directory after the first has gone, so what it lists can come
  // only from disk.
  e2e::ChildProcess list(ZT_SERVER_BINARY, {"reports", "--list", "--data", data}, dir.path(), "list");
  EXPECT_EQ(test::ExitCode(list), 0);
  const std::string out = list.Stdout();
  // The search text ends in a real line feed while the note's own break shows as a backslash and
  // an n, so the report is one line and nothing follows its last field.
  EXPECT_NE(out.find(" /top/registergameinfo sender_username=\"No name\" score=\"3\" note=\"a\\nb\"\n"),
            std::string::npos)
      << out;
  // The match log's timeline follows its line, indented.
  EXPECT_NE(out.find("\n  match ? (?), sent by No name, score 3"), std::string::npos) << out;
  // The posted log has no animal_nums, which reads as a match without a drop.
  EXPECT_NE(out.find("\n  no animal was dropped\n"), std::string::npos) << out;
}

TEST(ReportsProcess, CommandLineErrorsAndHelp) {
  testing::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* text;
  };
  // A wrong command line exits with 2, while help and a listing that finds nothing exit with 0.
  // The "fresh" directory is not created beforehand, so listing a missing store counts as empty
  // and not as an error.
  const std::vector<Case> cases = {
      {{"reports"}, 2, "reports needs --data DIR"},
      {{"reports", "--data", "d", "--posts-per-minute", "0"}, 2, "expected 1 to 100000"},
      {{"reports", "--data", "d", "--root", "x"}, 2, "unknown option --root"},
      {{"reports", "--help"}, 0, "ziptumble-server reports --list --data DIR"},
      {{"reports", "--list", "--data", (dir.path() / "fresh").string()}, 0, "no reports stored in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    e2e::ChildProcess p(ZT_SERVER_BINARY, c.args, dir.path(), "reports");
    EXPECT_EQ(test::ExitCode(p), c.code);
    // Both streams are searched together, so the table does not fix which of them carries the
    // text.
    EXPECT_NE((p.Stdout() + p.Stderr()).find(c.text), std::string::npos) << p.Stdout() << p.Stderr();
  }
}

}  // namespace
}  // namespace zt::server
