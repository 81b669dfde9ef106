#include "toolkit/RuntimeException.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

namespace toolkit {

namespace {

// The deepest stack we keep. Deeper stacks are cut at the outer end, where the frames are the
// event loop's and tell nothing about the failure.
constexpr int kMaxFrames = 128;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// Turns one line of backtrace_symbols ("/path/libX.so(_ZN3foo3barEv+0x1c) [0x7f...]") into
// "foo::bar() + 0x1c (libX.so)". Frames without a symbol keep their module and address.
QString describeFrame(const char *symbol)
{
    const QString raw = QString::fromLocal8Bit(symbol);
    const qsizetype open = raw.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : raw.indexOf(u')', open);
    if (open < 0 || close < 0)
        return raw;

    const QString modulePath = raw.left(open);
    const QString module = modulePath.mid(modulePath.lastIndexOf(u'/') + 1);
    const QString inside = raw.mid(open + 1, close - open - 1); // "name+0xoff", "+0xoff" or ""
    const qsizetype plus = inside.lastIndexOf(u'+');
    const QString mangled = plus < 0 ? inside : inside.left(plus);
    const QString offset = plus < 0 ? QString() : inside.mid(plus + 1);

    if (mangled.isEmpty()) {
        const qsizetype bracket = raw.indexOf(u'[', close);
        const QString address = bracket < 0 ? QString() : raw.mid(bracket);
        return QStringLiteral("?? (%1) %2").arg(module, address).trimmed();
    }

    QString name = mangled;
    int status = 0;
    const QByteArray mangledBytes = mangled.toLocal8Bit();
    std::unique_ptr<char, FreeDeleter> demangled(
        abi::__cxa_demangle(mangledBytes.constData(), nullptr, nullptr, &status));
    if (status == 0 && demangled)
        name = QString::fromLocal8Bit(demangled.get());

    QString line = name;
    if (!offset.isEmpty())
        line += QStringLiteral(" + ") + offset;
    line += QStringLiteral(" (") + module + u')';
    return line;
}

} // namespace

RuntimeException::RuntimeException(const QString &message, int errorNumber)
    : m_errorNumber(errorNumber)
{
    setMessage(message);
    // Skip this constructor's own frame: the stack starts where the exception was raised.
    m_frames = captureFrames(1);
}

QStringList RuntimeException::stack() const
{
    return m_stackSet ? m_stack : describeFrames(m_frames);
}

RuntimeException::~RuntimeException() = default;

void RuntimeException::setMessage(const QString &m)
{
    m_message = m;
    m_what = m.toUtf8().toStdString();
}

[[gnu::noinline]] QStringList RuntimeException::captureStack(int skip)
{
    // One more frame: captureStack's own.
    return describeFrames(captureFrames(skip + 1));
}

// Never inlined, so that "frame 0 is captureFrames" holds in optimised builds too.
[[gnu::noinline]] std::vector<void *> RuntimeException::captureFrames(int skip)
{
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (count <= 0)
        return {};
    // The caller's frame is the one that returns to where captureFrames was called. Frame 0 is
    // usually captureFrames itself, but instrumented builds (AddressSanitizer intercepts
    // backtrace) add frames of their own, so the frame is found by its return address.
    const void *const returnAddress = __builtin_return_address(0);
    int caller = 1;
    for (int i = 0; i < count; ++i) {
        if (frames[i] == returnAddress) {
            caller = i;
            break;
        }
    }
    const int first = caller + qMax(0, skip);
    return first < count ? std::vector<void *>(frames + first, frames + count) : std::vector<void *>();
}

QStringList RuntimeException::describeFrames(const std::vector<void *> &frames)
{
    QStringList lines;
    if (frames.empty())
        return lines;
    std::unique_ptr<char *, FreeDeleter> symbols(backtrace_symbols(frames.data(), int(frames.size())));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (symbols)
            lines.append(describeFrame(symbols.get()[i]));
        else
            lines.append(QStringLiteral("?? [0x%1]").arg(quintptr(frames[i]), 0, 16));
    }
    return lines;
}

} // namespace toolkit
