// Calls to the test probe of the program's end-to-end build (quillbox_e2e) on the session bus:
// the benchmarks that measure the program itself from outside learn there first where its
// widgets lie, then click those places in the program measured.
#pragma once

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

#include <sched.h>

class WatchedProgram;

// The probe's answer to the method (an empty object when it gave none).
QJsonObject askProbe(const QString &method, const QVariantList &arguments = {});
// The rectangle of an answer (x, y, width, height: on the screen).
QRect rectOf(const QJsonObject &answer);
// Polls the probe until the answer is found (and good, if given); an empty object after timeoutMs.
QJsonObject waitForProbe(const QString &method, const QVariantList &arguments, int timeoutMs,
                         const std::function<bool(const QJsonObject &)> &good = {});

// The program's end-to-end build (quillbox_e2e, with its probe) started in the home, on the X
// server and the cores given, and idle; null, with the reason in error, when there is no session
// bus or it did not start and fall idle.
std::unique_ptr<WatchedProgram> startedProbeBuild(const QString &display, const cpu_set_t &cores, const QString &home,
                                                  QString &error);
