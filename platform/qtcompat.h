// SPDX-License-Identifier: MIT
#pragma once

// Where Qt 6 and Qt 5.15 differ, so that no other file needs to know which
// Qt it is built on. What the program takes from Qt 6 and Qt 5.15 lacks is
// made here for a build on Qt 5.15 (only the parts of each interface the
// program uses): in such a build the compiler reads this file first in every
// source file, and qt5/ holds Qt 6's headers of the same names, which include
// it. Below that, the few calls spelt differently in each, for both. It
// stands beside the rooms of platform/, not in one: every file of every room
// reads it, each taking only the parts of the Qt modules it is built with.

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)

#include <QByteArray>
#include <QChar>
#include <QLatin1String>
#include <QString>
#include <QTextCodec>

#include <cstring>

// u"…"_s and "…"_ba: a QString and a QByteArray on the literal's own
// bytes, as Qt 6.4 makes them.
namespace Qt {
inline namespace Literals {
inline namespace StringLiterals {

inline QString operator""_s(const char16_t *str, size_t size) noexcept
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(str), int(size));
}

inline QByteArray operator""_ba(const char *str, size_t size) noexcept
{
    return QByteArray::fromRawData(str, int(size));
}

}  // namespace StringLiterals
}  // namespace Literals
}  // namespace Qt

using QLatin1StringView = QLatin1String;

// Qt 5 has QString + char, and a char16_t becomes a char before it becomes a
// QChar: s + u'ё' would append the character of the code's low byte. These
// take the character whole.
inline QString operator+(const QString &s, char16_t c)
{
    return s + QChar(c);
}
inline QString operator+(char16_t c, const QString &s)
{
    return QChar(c) + s;
}
inline QString &operator+=(QString &s, char16_t c)
{
    return s += QChar(c);
}

// A view of bytes owned elsewhere.
class QByteArrayView
{
public:
    using value_type = char;
    using const_iterator = const char *;

    constexpr QByteArrayView() noexcept = default;
    constexpr QByteArrayView(const char *data, qsizetype size) noexcept : data_(data), size_(size) {}
    QByteArrayView(const char *text) noexcept : data_(text), size_(text ? qsizetype(std::strlen(text)) : 0) {}
    QByteArrayView(const QByteArray &bytes) noexcept : data_(bytes.constData()), size_(bytes.size()) {}

    const char *data() const noexcept { return data_; }
    const char *constData() const noexcept { return data_; }
    qsizetype size() const noexcept { return size_; }
    qsizetype length() const noexcept { return size_; }
    bool isEmpty() const noexcept { return size_ == 0; }
    bool isNull() const noexcept { return data_ == nullptr; }
    char operator[](qsizetype i) const { return data_[i]; }
    char at(qsizetype i) const { return data_[i]; }
    char front() const { return data_[0]; }
    char back() const { return data_[size_ - 1]; }
    const char *begin() const noexcept { return data_; }
    const char *end() const noexcept { return data_ + size_; }
    const char *cbegin() const noexcept { return data_; }
    const char *cend() const noexcept { return data_ + size_; }

    QByteArrayView sliced(qsizetype pos) const { return {data_ + pos, size_ - pos}; }
    QByteArrayView sliced(qsizetype pos, qsizetype n) const { return {data_ + pos, n}; }
    QByteArrayView first(qsizetype n) const { return {data_, n}; }
    QByteArrayView last(qsizetype n) const { return {data_ + size_ - n, n}; }
    QByteArrayView chopped(qsizetype n) const { return {data_, size_ - n}; }
    void chop(qsizetype n) { size_ -= n; }
    void truncate(qsizetype n) { size_ = n; }

    bool startsWith(QByteArrayView other) const noexcept
    {
        return other.size_ <= size_ && std::memcmp(data_, other.data_, std::size_t(other.size_)) == 0;
    }
    bool startsWith(char c) const noexcept { return size_ > 0 && data_[0] == c; }
    bool endsWith(QByteArrayView other) const noexcept
    {
        return other.size_ <= size_
            && std::memcmp(data_ + size_ - other.size_, other.data_, std::size_t(other.size_)) == 0;
    }
    bool endsWith(char c) const noexcept { return size_ > 0 && data_[size_ - 1] == c; }
    qsizetype indexOf(char c, qsizetype from = 0) const noexcept
    {
        for (qsizetype i = qMax<qsizetype>(from, 0); i < size_; ++i) {
            if (data_[i] == c)
                return i;
        }
        return -1;
    }
    qsizetype indexOf(QByteArrayView other, qsizetype from = 0) const noexcept
    {
        for (qsizetype i = qMax<qsizetype>(from, 0); i + other.size_ <= size_; ++i) {
            if (std::memcmp(data_ + i, other.data_, std::size_t(other.size_)) == 0)
                return i;
        }
        return -1;
    }
    qsizetype indexOf(const QByteArray &other, qsizetype from = 0) const noexcept
    {
        return indexOf(QByteArrayView(other), from);
    }
    bool contains(char c) const noexcept { return indexOf(c) >= 0; }
    bool contains(QByteArrayView other) const noexcept { return indexOf(other) >= 0; }

    QByteArray toByteArray() const { return QByteArray(data_, int(size_)); }

    friend bool operator==(QByteArrayView a, QByteArrayView b) noexcept
    {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, std::size_t(a.size_)) == 0);
    }
    friend bool operator!=(QByteArrayView a, QByteArrayView b) noexcept { return !(a == b); }

private:
    const char *data_ = nullptr;
    qsizetype size_ = 0;
};

// Qt 6's text decoder on Qt 5's codecs, and its encoder for the Unicode
// forms.
class QStringConverterBase
{
public:
    enum Encoding { Utf8, Utf16LE, Utf16BE };
    enum class Flag { Default = 0, Stateless = 0x1, ConvertInvalidToNull = 0x2, WriteBom = 0x4, ConvertInitialBom = 0x8 };
    Q_DECLARE_FLAGS(Flags, Flag)

    bool hasError() const noexcept { return error_; }

protected:
    bool error_ = false;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(QStringConverterBase::Flags)

class QStringDecoder : public QStringConverterBase
{
public:
    explicit QStringDecoder(Encoding e, Flags flags = Flag::Default)
        : QStringDecoder(e == Utf8 ? "UTF-8" : e == Utf16LE ? "UTF-16LE" : "UTF-16BE", flags)
    {
    }
    explicit QStringDecoder(const char *name, Flags flags = Flag::Default)
        : codec_(QTextCodec::codecForName(name)), flags_(flags), state_(conversion(flags))
    {
    }

    bool isValid() const noexcept { return codec_ != nullptr; }

    QString decode(QByteArrayView bytes)
    {
        if (!codec_) {
            error_ = true;
            return {};
        }
        QTextCodec::ConverterState once(conversion(flags_));
        QTextCodec::ConverterState &state = flags_.testFlag(Flag::Stateless) ? once : state_;
        const QString text = codec_->toUnicode(bytes.data(), int(bytes.size()), &state);
        if (state.invalidChars > 0)
            error_ = true;
        return text;
    }
    QString operator()(QByteArrayView bytes) { return decode(bytes); }

private:
    // Qt 5 skips a byte order mark at the start unless told to ignore it as a header.
    static QTextCodec::ConversionFlags conversion(Flags flags)
    {
        QTextCodec::ConversionFlags c = QTextCodec::DefaultConversion;
        if (flags.testFlag(Flag::ConvertInitialBom))
            c |= QTextCodec::IgnoreHeader;
        if (flags.testFlag(Flag::ConvertInvalidToNull))
            c |= QTextCodec::ConvertInvalidToNull;
        return c;
    }

    QTextCodec *codec_;
    Flags flags_;
    QTextCodec::ConverterState state_;
};

class QStringEncoder : public QStringConverterBase
{
public:
    explicit QStringEncoder(Encoding e, Flags flags = Flag::Default) : encoding_(e), bom_(flags.testFlag(Flag::WriteBom)) {}

    bool isValid() const noexcept { return true; }

    QByteArray encode(const QString &text)
    {
        QString whole = text;
        if (bom_)
            whole.prepend(QChar::ByteOrderMark);
        bom_ = false;
        if (encoding_ == Utf8)
            return whole.toUtf8();
        QByteArray bytes;
        bytes.reserve(whole.size() * 2);
        for (const QChar c : qAsConst(whole)) {
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            bytes.append(encoding_ == Utf16LE ? low : high);
            bytes.append(encoding_ == Utf16LE ? high : low);
        }
        return bytes;
    }
    QByteArray operator()(const QString &text) { return encode(text); }

private:
    Encoding encoding_;
    bool bom_;
};

#endif

#include <QLibraryInfo>

namespace platform {

// The folder of Qt's own translations.
inline QString qtTranslationsFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

}  // namespace platform

#if defined(QT_TESTLIB_LIB) && QT_VERSION < QT_VERSION_CHECK(6, 3, 0)
// Qt 6.3's name, with the exception's type first.
#define QVERIFY_THROWS_EXCEPTION(exceptiontype, ...) QVERIFY_EXCEPTION_THROWN((__VA_ARGS__), exceptiontype)
#endif

#ifdef QT_GUI_LIB

#include <QFontDatabase>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 5 measures fonts at the screen's physical resolution (and at 100 dots per
// inch offscreen), Qt 6 at 96 logical dots per inch. The forms are laid out
// for 96, and whether a text fits must not depend on the monitor: every
// program linked with the toolkit sets it before its application is made.
inline const bool itogFontsAt96Dpi = [] { return qputenv("QT_FONT_DPI", "96"); }();
#endif

namespace platform {

// Whether the machine has this font family.
inline bool hasFontFamily(const QString &family)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::hasFamily(family);
#else
    return QFontDatabase().hasFamily(family);
#endif
}

}  // namespace platform

#endif

#ifdef QT_WIDGETS_LIB

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

namespace platform {

// The label's picture, by value: Qt 5's pixmap() gives a pointer.
inline QPixmap labelPixmap(const QLabel &label)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return label.pixmap();
#else
    return label.pixmap(Qt::ReturnByValue);
#endif
}

// A menu entry with its shortcut, run by slot of receiver; Qt 5 and Qt 6 take
// these in different orders.
template <typename Receiver, typename Slot>
QAction *addMenuAction(QMenu *menu, const QString &text, const QKeySequence &shortcut, const Receiver *receiver,
                       Slot slot)
{
    QAction *action = menu->addAction(text);
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, receiver, std::move(slot));
    return action;
}

}  // namespace platform

#endif
