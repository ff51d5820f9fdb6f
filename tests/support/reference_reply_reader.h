/*
 * Reads a forecast reply into a ForecastReply by plain substring searches. Any reply containing
 * "Failed" is marked refused. Otherwise everything after the subscription tag becomes the body,
 * which gives the title, the profit and each match element in turn. referenceTrimmed cleans the
 * three name fields of each match before they go to matchRecordOf.
 */
#pragma once

#include "service/forecast_reply.h"
#include "service/tag_value.h"
#include "tests/support/match_records.h"

// The forecast reply read the slow, obvious way: one search of the forecast's
// text per field. The fast reader must agree with it on every input.
namespace orvane::test {

// Drops leading and trailing bytes up to 32, which covers space and the control characters; "\t
// Ajax \r\n" becomes "Ajax". An all-blank input comes back empty.
inline QByteArray referenceTrimmed(QByteArray text)
{
    while (!text.isEmpty() && quint8(text.front()) <= 32)
        text.remove(0, 1);
    while (!text.isEmpty() && quint8(text.back()) <= 32)
        text.chop(1);
    return text;
}

inline ForecastReply referenceReadForecastReply(const QByteArray &reply)
{
    ForecastReply result;
    // The search covers the whole reply, headers included, so "Failed" anywhere refuses it.
    if (reply.contains("Failed")) {
        result.refused = true;
        return result;
    }
    const qsizetype subscription = reply.indexOf("<PODPISKA>");
    if (subscription < 0)
        return result;
    // The 10 skipped bytes are the length of "<PODPISKA>", so the body starts just past the tag.
    QByteArray body = reply.mid(subscription + 10);
    // The title is the text before the body's first '<'. When the body has no '<', the title is
    // empty.
    result.title = body.left(body.indexOf('<') < 0 ? 0 : body.indexOf('<'));
    result.profit = TagValue(body, "profit");
    result.hasForecasts = body.contains("<match");
    while (body.contains("<match")) {
        // Cutting the body just past this "<match" makes each pass consume one element, so the
        // loop always advances.
        body = body.mid(body.indexOf("<match") + 6);
        const qsizetype close = body.indexOf("</match>");
        // An element with no closing tag gives empty text, so all of its fields are read from
        // nothing.
        const QByteArray text = close < 0 ? QByteArray() : body.left(close);
        const QByteArray home = referenceTrimmed(TagValue(text, "home"));
        const QByteArray away = referenceTrimmed(TagValue(text, "away"));
        const QByteArray liga = referenceTrimmed(TagValue(text, "liga"));
        const QByteArray id = TagValue(text, "id"), date = TagValue(text, "date"),
                         time = TagValue(text, "time"), kf = TagValue(text, "kf"),
                         itog = TagValue(text, "itog"), bet = TagValue(text, "bet"),
                         score = TagValue(text, "score"), orvane = TagValue(text, "orvane"),
                         musum = TagValue(text, "musum");
        const MatchRecord m =
            matchRecordOf({id, date, time, home, away, kf, itog, bet, score, liga, orvane, musum});
        result.matches.append(m);
    }
    return result;
}

} // namespace orvane::test
