#include "windows/artwork.h"
namespace pixlo {
QPixmap artwork(Artwork which) { QPixmap p(32, 32); p.fill(QColor::fromHsv(int(which) * 25, 200, 200)); return p; }
}
