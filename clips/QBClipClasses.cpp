// The class codes of the clip types and their names, without the rest of the clip model: a list
// of stored clips names each row's kind through them and needs nothing else of a clip.
#include "clips/QBClip.h"
#include "strings/LocStrings.h"
#include "toolkit/Text.h"

namespace {
using Type = QBClip::clipTypes;
} // namespace

// Gives the four-letter code of a type. XMLO and XML2 keep separate codes here although they share
// one display name, so a code tells them apart where a name cannot.
QString QBClip::GetClipClass(clipTypes type)
{
    switch (type) {
    case Type::XMSS: return QStringLiteral("XMSS");
    case Type::XMSC: return QStringLiteral("XMSC");
    case Type::XMTB: return QStringLiteral("XMTB");
    case Type::XMTH: return QStringLiteral("XMTH");
    case Type::XMFD: return QStringLiteral("XMFD");
    case Type::XMFN: return QStringLiteral("XMFN");
    case Type::XMLO: return QStringLiteral("XMLO");
    case Type::XML2: return QStringLiteral("XML2");
    case Type::XMVL: return QStringLiteral("XMVL");
    case Type::XMME: return QStringLiteral("XMME");
    case Type::XMMS: return QStringLiteral("XMMS");
    case Type::XMDF: return QStringLiteral("XMDF");
    // A value with no case above gives a null QString, so callers can test the result with
    // isEmpty().
    default: return {};
    }
}

// Works from the enum value, while the overload below works from the code text. The two must be
// kept in step when a type is added, and they differ in what they return when nothing matches.
QString QBClip::GetClipClassName(clipTypes type)
{
    switch (type) {
    case Type::XMSS: return locQBClipStrings::kXMSS;
    case Type::XMSC: return locQBClipStrings::kXMSC;
    case Type::XMTB: return locQBClipStrings::kXMTB;
    case Type::XMTH: return locQBClipStrings::kXMTH;
    case Type::XMFD: return locQBClipStrings::kXMFD;
    case Type::XMFN: return locQBClipStrings::kXMFN;
    // Both layout codes fall through to one name.
    case Type::XMLO:
    case Type::XML2: return locQBClipStrings::kXMLO;
    case Type::XMVL: return locQBClipStrings::kXMVL;
    case Type::XMME: return locQBClipStrings::kXMME;
    case Type::XMMS: return locQBClipStrings::kXMMS;
    // Reached by every type not listed, XMDF included: it has a code in GetClipClass but no name
    // here.
    default: return locQBClipStrings::kError_unknownClip;
    }
}

// Compares without regard to letter case, so "xmtb" gives the same name as "XMTB". The codes are
// all different, so the order of the tests does not affect the result.
QString QBClip::GetClipClassName(const QString &code)
{
    if (toolkit::sameText(code, QLatin1StringView("XMSS")))
        return locQBClipStrings::kXMSS;
    if (toolkit::sameText(code, QLatin1StringView("XMSC")))
        return locQBClipStrings::kXMSC;
    if (toolkit::sameText(code, QLatin1StringView("XMTB")))
        return locQBClipStrings::kXMTB;
    if (toolkit::sameText(code, QLatin1StringView("XMTH")))
        return locQBClipStrings::kXMTH;
    if (toolkit::sameText(code, QLatin1StringView("XMFD")))
        return locQBClipStrings::kXMFD;
    if (toolkit::sameText(code, QLatin1StringView("XMFN")))
        return locQBClipStrings::kXMFN;
    if (toolkit::sameText(code, QLatin1StringView("XMLO")) || toolkit::sameText(code, QLatin1StringView("XML2")))
        return locQBClipStrings::kXMLO;
    if (toolkit::sameText(code, QLatin1StringView("XMVL")))
        return locQBClipStrings::kXMVL;
    if (toolkit::sameText(code, QLatin1StringView("XMME")))
        return locQBClipStrings::kXMME;
    if (toolkit::sameText(code, QLatin1StringView("XMMS")))
        return locQBClipStrings::kXMMS;
    // An unmatched code comes back exactly as passed, not as the unknown-clip text: "ABCD" gives
    // "ABCD", and an empty code gives an empty text.
    return code;
}
