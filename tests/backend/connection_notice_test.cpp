// The title's word on a backend it cannot reach, against real sockets: a spinner while the
// login waits on a server that does not answer, the notice once it fails, and its retry
// logging in when the backend is back.
#include "title/connection/connection_notice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/config/build_settings.h"
#include "engine/ui/button.h"
#include "tests/backend/backend_phone_fixture.h"
#include "title/title_scene.h"

namespace zt::backend {
namespace {

class ConnectionNoticeTest : public BackendPhoneTest {
 protected:
  // The title on `url`, its first frames run.
  std::unique_ptr<engine::Runtime> Title(const std::string& url) {
    auto rt = Phone(dir_.path() / "phone", url);
    title::RegisterTitleScene(*rt);
    rt->LoadScene("TitleScene");
    for (int i = 0; i < 3; ++i) rt->Tick(1.0f / 60.0f);
    return rt;
  }
  static title::ConnectionNotice& Notice(engine::Runtime& rt) {
    return *rt.Find(title::ConnectionNotice::kObjectName)->GetComponent<title::ConnectionNotice>();
  }
};

// A port that takes connections into its backlog and never answers; closing it resets them.
class SilentPort {
 public:
  SilentPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      Close();
      return;
    }
    port_ = ntohs(a.sin_port);
  }
  ~SilentPort() { Close(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool ok() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

TEST_F(ConnectionNoticeTest, AHangingBackendShowsTheSpinnerThenTheNotice) {
  SilentPort silent;
  ASSERT_TRUE(silent.ok());
  auto rt = Title(silent.url());
  title::ConnectionNotice& notice = Notice(*rt);
  EXPECT_FALSE(notice.spinnerShown()) << "not for a moment's wait";
  rt->Advance(title::ConnectionNotice::kSpinnerDelay + 0.2f, 1.0f / 60.0f);
  EXPECT_TRUE(notice.spinnerShown()) << "the login still waits";
  EXPECT_FALSE(notice.offlineShown());
  silent.Close();
  ASSERT_TRUE(Settle(*rt));
  EXPECT_FALSE(notice.spinnerShown());
  EXPECT_TRUE(notice.offlineShown());
}

TEST_F(ConnectionNoticeTest, AnUnreachableBackendIsNotedAndTheRetryLogsIn) {
  ASSERT_TRUE(server_.ok());
  auto rt = Title(ClosedUrl());
  ASSERT_TRUE(Settle(*rt));
  title::ConnectionNotice& notice = Notice(*rt);
  ASSERT_TRUE(notice.offlineShown());
  EXPECT_NE(rt->Find("PlayerNameButton"), nullptr) << "the title stays as it is";

  // The backend is back: the notice's own button logs in and the notice goes.
  core::BuildSettings settings = core::BuildSettingsOf(*rt);
  settings.backendUrl = BackendUrl();
  core::SetBuildSettings(*rt, std::move(settings));
  ASSERT_TRUE(rt->Find(title::ConnectionNotice::kRetryButton)->GetComponent<engine::Button>()->Click());
  ASSERT_TRUE(Settle(*rt));
  EXPECT_TRUE(PlayfabManager::Instance(*rt).successLogin);
  EXPECT_FALSE(notice.offlineShown());
  EXPECT_FALSE(notice.spinnerShown());
}

}  // namespace
}  // namespace zt::backend
