/*
 * Tests that a value is present and of the wanted kind before converting it, so an empty optional
 * or another kind goes straight to the fixed fallback.
 */
#include "filemaker/CFUtil.h"

namespace CFUtil {

using Type = platform::AXValue::Type;

bool asCFBooleanMBS(const std::optional<platform::AXValue> &value)
{
    return value && value->type() == Type::Boolean ? value->toBool() : false;
}

double asCFNumberMBS(const std::optional<platform::AXValue> &value)
{
    return value && value->type() == Type::Number ? value->toDouble() : 0.0;
}

QString asCFStringMBS(const std::optional<platform::AXValue> &value)
{
    return value && value->type() == Type::String ? value->text() : QStringLiteral("x");
}

} // namespace CFUtil
