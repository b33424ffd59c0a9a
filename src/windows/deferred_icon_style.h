#pragma once

#include <QProxyStyle>

namespace pixlo {

// The application's style, except that its standard icons are read from
// their files only when first drawn or measured. They are image files, and
// with image plugins installed (KImageFormats: AVIF, HEIF, JPEG XL, OpenEXR,
// RAW ...) Qt loads every plugin to ask whether it reads such a file: some
// 40 ms before the first window could show, for icons of a menu bar's
// extension button and of the hidden file-name dialog's folder tree, which
// the first window never draws.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace pixlo
