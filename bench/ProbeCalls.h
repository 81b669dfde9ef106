// Calls to the test probe of the program's end-to-end build (quillbox_e2e) on the session bus:
// the benchmarks that measure the program itself from outside learn there first where its
// widgets lie, then click those places in the program measured.
#pragma once

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QVariantList>

#include <functional>

// The probe's answer to the method (an empty object when it gave none).
QJsonObject askProbe(const QString &method, const QVariantList &arguments = {});
// The rectangle of an answer (x, y, width, height: on the screen).
QRect rectOf(const QJsonObject &answer);
// Polls the probe until the answer is found (and good, if given); an empty object after timeoutMs.
QJsonObject waitForProbe(const QString &method, const QVariantList &arguments, int timeoutMs,
                         const std::function<bool(const QJsonObject &)> &good = {});
