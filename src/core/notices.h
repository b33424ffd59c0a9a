#pragma once

#include <QString>

namespace pixlo {

enum class NoticeIcon { Information, Warning, Critical };

// A report that must not pile up during an unattended run: the window shows
// the reports since it last closed its notice, newest first, each text once
// and the oldest dropped past a few. It does not wait for an answer, so the
// step that reports goes on at once.
class Notices {
public:
    virtual ~Notices() = default;
    virtual void notify(const QString &title, const QString &text,
                        NoticeIcon icon = NoticeIcon::Warning) = 0;
};

} // namespace pixlo
