// One HTTP(S) GET, done by the quivora-fetch program (the only user of
// libcurl) and read back whole: the body, or why there is none.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace quivora {

struct HttpGetRequest {
  std::string url;
  int timeoutMs = 10000;    // the whole transfer, name look-up and connection included
  std::size_t maxBytes = 0;  // a longer body is refused
  // The quivora-fetch to run; empty: beside this program (a build tree) or in
  // its libexec folder (an installation).
  std::string program;
  std::function<bool()> stopRequested;  // the run is ending: give up at once
};

struct HttpGetResult {
  std::optional<std::string> body;  // the whole body of a 200 answer
  std::string error;                // otherwise why: "the server answered HTTP 404"
};

HttpGetResult HttpGet(const HttpGetRequest& request);

// Where HttpGet finds quivora-fetch when the request names none; empty when
// it is not there.
std::string FetchProgramPath();

}  // namespace quivora
