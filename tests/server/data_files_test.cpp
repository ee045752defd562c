// The services' data files as they rest on disk: the backend's database, its WAL and SHM and
// its key, and the report store, are for the server's user alone, also when an older build
// left one readable by others.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "engine/log.h"
#include "platform/test_support/temp_dir.h"
#include "server/backend/backend_fixture.h"
#include "server/reports/report_server.h"

namespace zt::server {
namespace {

mode_t Mode(const std::filesystem::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return 07777;
  return st.st_mode & 0777;
}

TEST(DataFiles, EveryFileTheServicesKeepIsTheirUsersAlone) {
  const mode_t umaskBefore = umask(022);
  test::BackendFixture backend;
  ASSERT_TRUE(backend.ok());
  backend.Login("CustomIdForModes");  // a write: the WAL and SHM files exist from here on

  testing::TempDir dir;
  const std::filesystem::path reportsData = dir.path() / "reports";
  std::filesystem::create_directories(reportsData);
  // An older build's file, readable by everyone.
  std::ofstream(ReportDatabase(reportsData)).close();
  chmod(ReportDatabase(reportsData).c_str(), 0644);
  engine::Log log;
  log.SetSink({});
  ReportServerOptions options;
  options.port = 0;
  options.data = reportsData;
  ReportServer reports(log, options);
  ASSERT_TRUE(reports.Start());
  httplib::Client client("127.0.0.1", reports.port());
  const auto posted = client.Post("/top/simplereport_register", "report=hello", "application/x-www-form-urlencoded");
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 200);
  umask(umaskBefore);

  const std::filesystem::path backendDb = BackendService::DatabaseFile(backend.dataDir());
  const std::filesystem::path reportsDb = ReportDatabase(reportsData);
  for (const std::filesystem::path& file :
       {backendDb, std::filesystem::path(backendDb.string() + "-wal"), std::filesystem::path(backendDb.string() + "-shm"),
        BackendService::KeyFile(backend.dataDir()), reportsDb, std::filesystem::path(reportsDb.string() + "-wal"),
        std::filesystem::path(reportsDb.string() + "-shm")}) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(Mode(file), 0600u);
  }
}

}  // namespace
}  // namespace zt::server
