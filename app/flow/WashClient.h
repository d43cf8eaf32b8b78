#ifndef WASHCLIENT_H
#define WASHCLIENT_H

#include <QObject>

// The cleaning station: one cleaning process of the cleaning machine. It
// sends no station command, so it neither writes a command log line nor
// looks at the run-enable flag.
class WashClient : public QObject
{
    Q_OBJECT

public:
    explicit WashClient(QObject *parent = nullptr);
    ~WashClient() override;

    // True when the machine reported the process finished.
    bool StartCleanProcess();
};

#endif  // WASHCLIENT_H
