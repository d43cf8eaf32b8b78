/*
 * Ties three buttons to the laser table's operations by step number and paints a partly red disc
 * on the same page. The three lambdas ignore the step values they are given, and two of them fetch
 * the recipe from GlobalDataCenter at the moment they run. The painting is independent of the
 * steps: its shape follows from m_progress and the disc constants alone.
 */
#include "PtWorkUI.h"
#include "ui_PtWorkUI.h"

#include "GlobalDataCenter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The painted disc: its bounding square and centre.
constexpr int kDiscLeft = 370;
constexpr int kDiscTop = 270;
constexpr int kDiscSize = 200;
constexpr int kDiscRadius = kDiscSize / 2;
// 370 + 100 = 470. The disc covers x 370 to 570 and y 270 to 470 in widget coordinates, which do
// not follow a resize of the page.
constexpr int kDiscCentreX = kDiscLeft + kDiscRadius;
}  // namespace

PtWorkUI::PtWorkUI(QWidget *parent)
    : StationStepPage(NoKindCheck, parent),
      ui(new Ui::PtWorkUI),
      m_ptWorkManage(nullptr),
      m_progress(30)
{
    ui->setupUi(this);
    PtWorkManage &station = m_ptWorkManage;
    // The recipe is copied when the step starts, so a recipe chosen later
    // does not change a pass already under way.
    SetStepActions({
        {1, [&station](const StepValues &) { station.MoveToLaser(); }},
        {2, [&station](const StepValues &) {
             station.StartZazozarev(GlobalDataCenter::getInstance()->GetCurRecipe());
         }},
        {3, [&station](const StepValues &) { station.PtWork(GlobalDataCenter::getInstance()->GetCurRecipe()); }},
    });
    connect(ui->pushButton_moveToLaser, &QPushButton::clicked, this, &PtWorkUI::slot_moveToLaser);
    connect(ui->pushButton_startZazozarev, &QPushButton::clicked, this, &PtWorkUI::slot_startZazozarev);
    connect(ui->pushButton_oneStartZazozarev, &QPushButton::clicked, this, &PtWorkUI::slot_oneStartZazozarev);
    SetStepButtons({ui->pushButton_moveToLaser, ui->pushButton_startZazozarev, ui->pushButton_oneStartZazozarev});
}

PtWorkUI::~PtWorkUI()
{
    delete ui;
}

void PtWorkUI::slot_moveToLaser() { PressStep(ui->pushButton_moveToLaser, 1); }
void PtWorkUI::slot_startZazozarev() { PressStep(ui->pushButton_startZazozarev, 2); }
void PtWorkUI::slot_oneStartZazozarev() { PressStep(ui->pushButton_oneStartZazozarev, 3); }

void PtWorkUI::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    QPainterPath disc;
    disc.addEllipse(QRectF(kDiscLeft, kDiscTop, kDiscSize, kDiscSize));
    painter.drawPath(disc);

    painter.setPen(QPen(QBrush(Qt::red, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Each red row is the disc's chord at that height, from the top down.
    for (int i = 0; i < m_progress; ++i) {
        const int fromCentre = kDiscRadius - i;
        // Half the chord by Pythagoras. Row 0 gives 0, a single point at x 470; row 29, the last
        // one for a progress of 30, gives sqrt(10000 - 71 * 71), about 70.4, so a line from x 399
        // to 540 at y 299. m_progress must not exceed 201, because row 201 would take the root of
        // a negative number.
        const double half = std::sqrt(static_cast<double>(kDiscRadius * kDiscRadius - fromCentre * fromCentre));
        const int x1 = static_cast<int>(kDiscCentreX - half);
        const int x2 = static_cast<int>(kDiscCentreX + half);
        painter.drawLine(x1, kDiscTop + i, x2, kDiscTop + i);
    }
}
