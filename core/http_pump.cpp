/*
 * Polls the client on each Update and hands it to senders through HttpOf, which also makes sure
 * the pump exists, so that finished requests get delivered.
 */
#include "core/http_pump.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/http.h"

namespace zt::core {

void HttpPump::Update() {
  if (platform::HttpClient* http = runtime().services().Get<platform::HttpClient>()) http->Poll();
}

platform::HttpClient* HttpOf(engine::Runtime& runtime) {
  platform::HttpClient* http = runtime.services().Get<platform::HttpClient>();
  if (!http) {
    runtime.log().Debug("http: this runtime has no HTTP client; the request is not sent");
    return nullptr;
  }
  HttpPump::Instance(runtime);
  return http;
}

}  // namespace zt::core
