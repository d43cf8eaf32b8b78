#ifndef CLEANWORKMANAGE_H
#define CLEANWORKMANAGE_H

#include <QObject>

// Place of a cleaning-table manager. The cleaning machine runs its whole
// process on one request (WashClient), so there is nothing to manage yet
// and nothing creates this class.
class CleanWorkManage : public QObject
{
    Q_OBJECT

public:
    explicit CleanWorkManage(QObject *parent = nullptr);
    ~CleanWorkManage() override;
};

#endif  // CLEANWORKMANAGE_H
