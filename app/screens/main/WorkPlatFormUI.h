#ifndef WORKPLATFORMUI_H
#define WORKPLATFORMUI_H

#include <QTimer>
#include <QWidget>

namespace Ui {
class WorkPlatFormUI;
}

// The wafer on the laser work table: a blue disc covered by red rows, one
// more every tick of the view's own timer.
class WorkPlatFormUI : public QWidget
{
    Q_OBJECT

public:
    // The disc is 201 rows high; the progress never needs to count further.
    static constexpr int kRowCount = 201;

    explicit WorkPlatFormUI(QWidget *parent = nullptr, int tickMs = 50);
    ~WorkPlatFormUI() override;

    void SetProgress(int progress);
    int Progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::WorkPlatFormUI *ui;
    int m_progress;
    QTimer m_timer;
};

#endif  // WORKPLATFORMUI_H
