// Delivers the HTTP adapter's finished requests once a frame: a persistent component that
// polls the runtime's HttpClient, so answers reach their callers on the main thread. The
// components that send requests create it on first use.
#pragma once

#include <string_view>

#include "engine/singleton.h"

namespace zt::platform {
class HttpClient;
}

namespace zt::core {

class HttpPump final : public engine::SingletonComponent<HttpPump> {
 public:
  static constexpr std::string_view kInstanceObjectName = "HttpPump";
  void Update() override;
};

// The runtime's HTTP client, with its pump running; nullptr (and a log line) when the
// runtime has none registered.
platform::HttpClient* HttpOf(engine::Runtime& runtime);

}  // namespace zt::core
