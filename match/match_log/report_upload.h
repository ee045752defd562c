// One form post to the report server, as both uploaders of the game scene send theirs: the
// server's address from the build settings and the path, no retry and no queue, the answer
// logged and its body never read. An answer that comes after `owner` is gone (the scene was
// left) is dropped.
#pragma once

#include <string_view>

#include "platform/http.h"

namespace zt::engine {
class Component;
}

namespace zt::match {

// `what` names the upload in the log: the match log logs "www error" or "www complete".
enum class UploadKind { MatchLog, ViolatorReport };

// False when the runtime has no HTTP client (the post is then not made).
bool PostReportForm(engine::Component& owner, std::string_view path, const platform::HttpFields& fields,
                    UploadKind kind);

}  // namespace zt::match
