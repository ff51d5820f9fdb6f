#pragma once

#include <QLoggingCategory>

// Why a request failed, for whoever runs the program from a terminal. Never
// a URL's query, which may carry a password: messages name host, port and path
// at most.
namespace orvane::http {
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
} // namespace orvane::http
