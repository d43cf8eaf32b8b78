/*
 * Starts the view with an empty chart it owns; whoever replaces that chart must delete it.
 */
#include "MyChartView.h"

#include <QtCharts/QChart>

MyChartView::MyChartView(QWidget *parent)
    : QtCharts::QChartView(parent)
{
    setChart(new QtCharts::QChart());
}
