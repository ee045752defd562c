// A headless client goes straight to matchmaking, past the title. These two calls give it
// what the title would have done with the services: the remote configuration's version gate
// (which decides whether results are reported) and the backend login before the first match,
// and the last results' writes delivered before the process ends.
#pragma once

namespace zt::engine {
class Runtime;
}

namespace zt::backend {

// Fetches the remote configuration and logs in, ticking the runtime until
// every answer (and what it sent in turn) has arrived and a re-created account has reloaded
// the title; false when `seconds` passed first or the login failed. The game plays on either way, as it does after a failed login.
bool PrepareHeadlessRun(engine::Runtime& runtime, double seconds);

// Delivers the HTTP answers still on their way, for at most `seconds`.
void FinishBackendCalls(engine::Runtime& runtime, double seconds);

}  // namespace zt::backend
