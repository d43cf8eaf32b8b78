/*
 * Animates a disc being covered from top to bottom. A timer raises the row count, each change
 * requests a repaint, and the paint handler redraws the whole picture from that count alone, so
 * nothing drawn earlier has to be kept.
 */
#include "WorkPlatFormUI.h"

#include "ui_WorkPlatFormUI.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The disc, in widget coordinates whatever the widget's size.
const int kDiscCentreX = 360;
const int kDiscTop = 170;
const int kDiscRadius = 100;
}  // namespace

WorkPlatFormUI::WorkPlatFormUI(QWidget *parent, int tickMs)
    : QWidget(parent),
      ui(new Ui::WorkPlatFormUI),
      m_progress(0)
{
    ui->setupUi(this);
    connect(&m_timer, &QTimer::timeout, this, [this]() {
        // Once the disc is covered more rows change nothing; holding the
        // count there keeps it from ever wrapping round.
        SetProgress(std::min(m_progress + 1, kRowCount));
    });
    m_timer.start(tickMs);
}

WorkPlatFormUI::~WorkPlatFormUI()
{
    delete ui;
}

// Stores the count as given; painting limits it to kRowCount, and zero or less draws no rows.
void WorkPlatFormUI::SetProgress(int progress)
{
    m_progress = progress;
    update();
}

void WorkPlatFormUI::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    QPainterPath disc;
    disc.addEllipse(QRectF(kDiscCentreX - kDiscRadius, kDiscTop, 2 * kDiscRadius, 2 * kDiscRadius));
    painter.drawPath(disc);

    painter.setPen(QPen(QBrush(Qt::red, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int rows = std::min(m_progress, kRowCount);
    for (int r = 0; r < rows; ++r) {
        // Signed distance from the centre row; half the chord follows from Pythagoras. Row 0 gives
        // 100 and a single point at x 360, row 50 gives 50 and a half width of about 86.6, so x
        // runs from 273 to 446, and row 100 gives the full 260 to 460. Past row 200 the root would
        // be of a negative number.
        const int fromCentre = kDiscRadius - r;
        const double half = std::sqrt(static_cast<double>(kDiscRadius * kDiscRadius - fromCentre * fromCentre));
        const int x1 = static_cast<int>(kDiscCentreX - half);
        const int x2 = static_cast<int>(half + kDiscCentreX);
        painter.drawLine(x1, kDiscTop + r, x2, kDiscTop + r);
    }
}
