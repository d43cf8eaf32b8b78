#include "FdcParamUI.h"

#include "ui_FdcParamUI.h"

#include <QDateTime>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {
const int kClockPeriodMs = 100;
const int kSampleCount = 6;
}  // namespace

FdcParamUI::FdcParamUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::FdcParamUI),
      m_series1(nullptr),
      m_chart(nullptr),
      m_timeAxis(nullptr),
      m_series2(nullptr),
      m_series3(nullptr)
{
    ui->setupUi(this);
    InitChart();
}

FdcParamUI::~FdcParamUI()
{
    delete ui;
}

void FdcParamUI::InitChart()
{
    ui->dateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
    connect(&m_clockTimer, &QTimer::timeout, this,
            [this]() { ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime()); });
    m_clockTimer.start(kClockPeriodMs);

    m_series1 = new QLineSeries();
    m_chart = new QChart();
    m_chart->legend()->hide();
    m_series2 = new QLineSeries();
    m_series3 = new QLineSeries();
    m_chart->addSeries(m_series1);
    m_chart->addSeries(m_series2);
    m_chart->addSeries(m_series3);
    // The chart's default axes would be two plain value axes; the time axis
    // below takes the horizontal place, so only the vertical one is made here
    // (a default horizontal axis beside it would show a second scale of raw
    // millisecond counts).
    auto *valueAxis = new QValueAxis();
    m_chart->addAxis(valueAxis, Qt::AlignLeft);
    m_series1->attachAxis(valueAxis);
    m_series2->attachAxis(valueAxis);
    m_series3->attachAxis(valueAxis);
    m_chart->setTitle(QString::fromUtf8("功率折线图"));
    valueAxis->setRange(0, 15);

    // The view does not delete the empty chart it showed until now.
    QChart *placeholder = ui->widget->chart();
    ui->widget->setChart(m_chart);
    delete placeholder;
    ui->widget->setRenderHint(QPainter::Antialiasing);

    m_timeAxis = new QDateTimeAxis();
    m_timeAxis->setFormat(QStringLiteral("hh:mm:ss"));
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_series1->attachAxis(m_timeAxis);
    m_series2->attachAxis(m_timeAxis);
    m_series3->attachAxis(m_timeAxis);

    for (int i = 1; i <= kSampleCount; ++i) {
        const qreal t = static_cast<qreal>(QDateTime::currentMSecsSinceEpoch() + 1000 * i);
        m_series1->append(t, i % 2 == 1 ? 13.0 : 12.0);
        m_series2->append(t, 15.0);
        m_series3->append(t, 8.0);
    }
    const QDateTime now = QDateTime::currentDateTime();
    m_timeAxis->setRange(now.addSecs(-1), now.addSecs(10));
    m_chart->update();
}
