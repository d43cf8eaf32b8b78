#ifndef FDCPARAMUI_H
#define FDCPARAMUI_H

#include <QTimer>
#include <QWidget>

namespace QtCharts {
class QChart;
class QDateTimeAxis;
class QLineSeries;
}  // namespace QtCharts

namespace Ui {
class FdcParamUI;
}

// The power panel of the main page: a running clock, the recipe's PPID and
// laser power fields, and the power line chart over time.
class FdcParamUI : public QWidget
{
    Q_OBJECT

public:
    explicit FdcParamUI(QWidget *parent = nullptr);
    ~FdcParamUI() override;

    void InitChart();

private:
    Ui::FdcParamUI *ui;
    QTimer m_clockTimer;
    QtCharts::QLineSeries *m_series1;
    QtCharts::QChart *m_chart;
    QtCharts::QDateTimeAxis *m_timeAxis;
    QtCharts::QLineSeries *m_series2;
    QtCharts::QLineSeries *m_series3;
};

#endif  // FDCPARAMUI_H
