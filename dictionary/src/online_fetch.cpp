// The online engines' page fetch: one GET over the platform's HTTP client, cookies off, a browser identity.
#include "dictionary/online_base_dictionary_translation_engine.h"
#include "dictionary_errors.h"
#include "foundation/qz_network_reachability_controller.h"
#include "platform/http_client.h"
#include "utf16.h"

namespace dictionary {

namespace {
// Fetches a page as text for an online engine and tells whether a service's host can be reached.
// Bad arguments are refused before a request is built, and an answer is handed on only if it was
// received and is UTF-8; each refusal fills the error and returns nothing. The reachability check
// goes from service name to base URL to host, using the helpers of the same class.
constexpr const char* kOnlineFetchErrorDomain = "OnlineBaseDictionaryTranslationEngine";
}

OptString OnlineBaseDictionaryTranslationEngine::responseStringWithURL(const OptString& url,
                                                                       double timeoutInterval,
                                                                       NSErrorPtr* error) {
    if (!url) {
        reportError(error, kOnlineFetchErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    "url is nil");
        return std::nullopt;
    }
    // A refused address and a timeout of zero or less share one error, so the detail text does not
    // tell them apart.
    if (!platform::httpUrlAllowed(*url) || timeoutInterval <= 0) {
        reportError(error, kOnlineFetchErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "request is nil");
        return std::nullopt;
    }
    platform::HttpRequest request;
    request.url = *url;
    request.timeoutSeconds = timeoutInterval;
    request.connectSeconds = timeoutInterval;
    request.userAgent = kUserAgent;
    platform::HttpResponse response = platform::sharedHttpClient()->send(request);
    if (!response.received()) {
        reportError(error, kOnlineFetchErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    response.error);
        return std::nullopt;
    }
    // A body that changes on the way through UTF-16 is refused, since the parsing helpers make
    // that same conversion.
    if (toUtf8(toUtf16(response.body)) != response.body) {
        reportError(error, kOnlineFetchErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "answer is not UTF-8");
        return std::nullopt;
    }
    return response.body;
}

bool OnlineBaseDictionaryTranslationEngine::isServiceReachable(const std::string& service) {
    std::string host = hostOfURL(serviceBaseURL(service));
    // A service without a base URL has an empty host and counts as unreachable without any check
    // being made.
    return !host.empty() && foundation::QZNetworkReachabilityController::checkWithHostName(host);
}

}  // namespace dictionary
