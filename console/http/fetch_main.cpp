// quivora-fetch: one HTTP(S) GET for the program, the only code that uses
// libcurl. It is a program of its own because Debian's libcurl cannot be
// linked statically; the statically linked quivora runs it (console/http/
// http_get.cpp) and keeps everything else: which products, their checks and
// the replacing of files.
//
//   quivora-fetch URL TIMEOUT_MS MAX_BYTES
//
// On success the whole body goes to standard output and the status is 0. On
// any failure nothing goes to standard output, one line saying why goes to
// standard error, and the status is 1 (2 for wrong arguments).
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Body {
  std::string bytes;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  Body& body = *static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (body.bytes.size() + n > body.maxBytes) {
    body.tooLarge = true;
    return 0;  // ends the transfer
  }
  body.bytes.append(data, n);
  return n;
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  return 1;
}

std::string KiB(std::size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

std::string Seconds(long ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) text += "." + std::to_string(ms % 1000 / 100);
  return text + " s";
}

// Parses a whole positive number, or 0.
long Positive(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || Positive(argv[2]) == 0 || Positive(argv[3]) == 0) {
    std::fprintf(stderr, "usage: quivora-fetch URL TIMEOUT_MS MAX_BYTES\n");
    return 2;
  }
  const std::string url = argv[1];
  const long timeoutMs = Positive(argv[2]);
  Body body;
  body.maxBytes = static_cast<std::size_t>(Positive(argv[3]));
  const bool secure = std::string_view(url).substr(0, 8) == "https://";

  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return Fail("the download library did not start");
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return Fail("the download library did not start");
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leaves HTTPS for plain HTTP.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Another set of trusted certificates only when asked, as curl's own tool
  // takes it (a local mirror with its own authority, the tests).
  if (const char* caFile = std::getenv("CURL_CA_BUNDLE"); caFile != nullptr && *caFile != '\0') {
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
  }
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.maxBytes));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quivora/1.10 (libcurl)");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_global_cleanup();

  const std::string detail = error[0] != '\0' ? error : curl_easy_strerror(code);
  switch (code) {
    case CURLE_OK: break;
    case CURLE_OPERATION_TIMEDOUT: return Fail("no whole answer within " + Seconds(timeoutMs));
    case CURLE_FILESIZE_EXCEEDED: return Fail("larger than " + KiB(body.maxBytes) + ", not the product");
    case CURLE_WRITE_ERROR:
      if (body.tooLarge) return Fail("larger than " + KiB(body.maxBytes) + ", not the product");
      return Fail(detail);
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR: return Fail("the transfer was cut off (" + detail + ")");
    case CURLE_PEER_FAILED_VERIFICATION:
      return Fail("the server's certificate is not trusted (" + detail + ")");
    case CURLE_UNSUPPORTED_PROTOCOL:
      return Fail("refused: only HTTP and HTTPS, and never from HTTPS on to plain HTTP (" + detail + ")");
    case CURLE_COULDNT_RESOLVE_HOST: return Fail("cannot find the server (" + detail + ")");
    case CURLE_COULDNT_CONNECT: return Fail("cannot reach the server (" + detail + ")");
    default: return Fail(detail);
  }
  if (status >= 400) return Fail("the server answered HTTP " + std::to_string(status));
  if (status != 200) return Fail("the server answered HTTP " + std::to_string(status) + ", not the file");
  std::fwrite(body.bytes.data(), 1, body.bytes.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
