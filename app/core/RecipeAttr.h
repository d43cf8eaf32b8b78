#ifndef RECIPEATTR_H
#define RECIPEATTR_H

#include <QObject>
#include <QString>

// One recipe: the process values of one product, stored in
// "/recipe/<PPID>.ini". Copied freely by value (list entries, the run's
// recipe, the single-step recipe, a station command's recipe).
class RecipeAttr : public QObject
{
    Q_OBJECT

public:
    // Texts empty, every number 0.
    explicit RecipeAttr(QObject *parent = nullptr);
    // A recipe without a parent holding every field of the other.
    RecipeAttr(const RecipeAttr &other);
    // Copies every field; the object's own parent and name stay.
    RecipeAttr &operator=(const RecipeAttr &other);
    ~RecipeAttr() override;

    QString PPID;              // the file name
    double scanDiameter;       // "normal": wafer diameter of the scan path
    QString cameraModuleID;    // "camera": template id sent to the vision system
    double workSpeed;          // "laser": the nine mark parameters ...
    double emptySpeed;
    double openFrontDelay;
    double openBackDelay;
    double closeFrontDelay;
    double closeBackDelay;
    double drTime;
    double laserFreq;
    double laserPower;         // ... up to here
    double laserRealPower;     // "laser": measured power
    double scanLineWidth;      // "normal": laser line width of the scan path
    double scanReserved;       // "normal": third size argument of the scan path
    double laserFocus;         // "normal"
    double layserScanSpacing;  // "normal": gap between scan lines
    QString cassMappingBak;    // "cass": saved cassette map text
    double forceThreshold;     // "saparate": force limit of the four-cylinder pull
    double saparateTFMoveDis;  // "saparate": Z target of the pull
    double glassThickness;     // "saparate"

private:
    void CopyFields(const RecipeAttr &other);
};

#endif  // RECIPEATTR_H
