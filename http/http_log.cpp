/*
 * Defines lcHttp, the "orvane.http" logging category that failures are logged to.
 */
#include "http/http_log.h"

namespace orvane::http {
Q_LOGGING_CATEGORY(lcHttp, "orvane.http")
} // namespace orvane::http
