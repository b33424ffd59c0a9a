#include "windows/deferred_icon_style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

namespace pixlo {

namespace {

// Asks the style for the real icon the first time anything about it is
// wanted.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle *style, QStyle::StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget)
        : m_style(style), m_which(which), m_hasOption(option != nullptr),
          m_widget(const_cast<QWidget *>(widget)) {
        if (option)
            m_option = *option; // what the style reads for an icon: direction, palette, state
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return real().pixmap(size, mode, state);
    }
    // Layouts ask for the size long before anything is drawn: the size asked
    // for, as QIconEngine answers by default, until the icon is read (the
    // style's icons come in the sizes item views and menus ask for).
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return m_loaded ? real().actualSize(size, mode, state) : size;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return real().availableSizes(mode, state);
    }
    QIconEngine *clone() const override {
        return new DeferredIconEngine(m_style, m_which, m_hasOption ? &m_option : nullptr,
                                      m_widget);
    }

private:
    const QIcon &real() const {
        if (!m_loaded && m_style)
            m_icon = m_style->standardIcon(m_which, m_hasOption ? &m_option : nullptr, m_widget);
        m_loaded = true;
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    bool m_hasOption;
    QStyleOption m_option;
    QPointer<QWidget> m_widget;
    mutable bool m_loaded = false;
    mutable QIcon m_icon;
};

} // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption *option,
                                      const QWidget *widget) const {
    return QIcon(new DeferredIconEngine(baseStyle(), which, option, widget));
}

} // namespace pixlo
