// RuntimeException: the exception type of the whole program.
//
// It carries an error number, a message and the call stack captured where it was constructed
// (one demangled text line per frame, innermost first). Quillbox's own failures raise it or a
// subclass; the application object and the thread boundary catch it.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

namespace toolkit {

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(const QString &message = {}, int errorNumber = 0);
    ~RuntimeException() override;

    int errorNumber() const { return m_errorNumber; }
    void setErrorNumber(int n) { m_errorNumber = n; }
    QString message() const { return m_message; }
    void setMessage(const QString &m);
    // The call stack as text lines, innermost frame first. The frames are captured where the
    // exception is made and named only here: naming them costs far more than catching the
    // exception, and most exceptions are caught without anyone asking.
    QStringList stack() const;
    void setStack(const QStringList &stack)
    {
        m_stack = stack;
        m_stackSet = true;
    }
    // The class name that log entries and boxes show ("RuntimeException", "NilObjectException" ...).
    virtual QString className() const { return QStringLiteral("RuntimeException"); }

    const char *what() const noexcept override { return m_what.c_str(); }

    // Captures the current call stack, skipping `skip` innermost frames.
    static QStringList captureStack(int skip = 0);

private:
    // The return addresses of the current call stack from the caller's caller on, skipping
    // `skip` more frames; and their text lines.
    static std::vector<void *> captureFrames(int skip);
    static QStringList describeFrames(const std::vector<void *> &frames);

    int m_errorNumber = 0;
    QString m_message;
    std::vector<void *> m_frames;
    QStringList m_stack; // set by setStack
    bool m_stackSet = false;
    std::string m_what;
};

// Raised where the program reaches through an object that is not there.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("NilObjectException"); }
};

// Raised by Dictionary::value for a key that is not there.
class KeyNotFoundException : public RuntimeException {
public:
    explicit KeyNotFoundException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("KeyNotFoundException"); }
};

// Raised for an argument outside what an operation takes.
class OutOfBoundsException : public RuntimeException {
public:
    explicit OutOfBoundsException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("OutOfBoundsException"); }
};

// Raised when a file or stream operation fails.
class IOException : public RuntimeException {
public:
    explicit IOException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("IOException"); }
};

} // namespace toolkit
