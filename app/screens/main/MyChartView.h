#ifndef MYCHARTVIEW_H
#define MYCHARTVIEW_H

#include <QtCharts/QChartView>

// A chart view that shows an empty chart of its own until another is set,
// so that a form can place it before the chart exists.
class MyChartView : public QtCharts::QChartView
{
    Q_OBJECT

public:
    explicit MyChartView(QWidget *parent = nullptr);
};

#endif  // MYCHARTVIEW_H
