#ifndef READCONFIGFILE_H
#define READCONFIGFILE_H

#include "ConfigRecords.h"
#include "RecipeAttr.h"

#include <QObject>
#include <QString>

#include <mutex>
#include <vector>

// Reads the machine configuration from the INI files under the program
// directory, writes single groups back for the parameter page, and keeps the
// recipe list with its file operations.
//
// Files are read and written as UTF-8, so Chinese axis names and recipe
// texts survive a round trip and a file an operator wrote in UTF-8 reads the
// same. Keys have no default: a missing file, group or key reads as 0 or an
// empty text, and so does a value that does not convert.
//
// Workers read the values while the parameter page may trigger a re-read, so
// a re-read builds the new values aside and swaps them in under a lock;
// readers take a copy under the same lock (GetConfig, GetRecipeList).
class ReadConfigFile : public QObject
{
    Q_OBJECT

public:
    explicit ReadConfigFile(QObject *parent = nullptr);
    ~ReadConfigFile() override;

    // Reads every configuration file: axis.ini (always nine records, in
    // group order "axisX" ... "axisSaparateGlassZ"), camera.ini, mirror.ini,
    // perPos.ini, product.ini, cleanMachine.ini, gaz.ini, serial.ini.
    void ReadAllConfig();
    // A consistent copy of the values of the last read.
    ConfigValues GetConfig() const;

    // Each writer sets only its own keys, in file order, keeps every other
    // key of the file, stores the file and then re-reads everything. It
    // returns whether the file was written; when it was not, the values read
    // (here and by any other reader in the process) stay what the file holds.
    // The axis writer uses the record's name as the group and never writes
    // "id", so a record saved under another name lands in a group that the
    // reader never reads.
    bool WriteAxisParam(const Axis &axis);
    // The same keys into a group given apart from the record: the parameter
    // page saves an axis into the group it was read from (AxisGroup of its
    // place in the list), so an axis whose name differs from its group is
    // not saved into a group that nobody reads. Writes nothing, and returns
    // false, for an empty group or an axis without a name.
    bool WriteAxisParam(const QString &group, const Axis &axis);
    // The group of "/config/axis.ini" at a place of the axis list: "axisX"
    // for 0 ... "axisSaparateGlassZ" for 8; empty for any other place.
    static QString AxisGroup(int index);
    bool WriteCameraAttr(const CameraAttr &camera);
    bool WriteMirrorPos(const MirrorPos &mirror);
    bool WriteMirrorPos(double mirrorX, double mirrorY, double mirrorStep);
    bool WriteLoadPos(double x, double y);
    bool WriteCameraAbsPos(double x, double y);
    bool WriteSaparatePos(const SaparatePos &pos);
    bool WriteSaparatePos(double saparatePutGlassAxisY, double saparatePutGlassAxisZ,
                          double saparateTakePaperAxisY, double saparateTakePaperAxisZ,
                          double saparatePtAxisY, double saparatePtAxisZ,
                          double saparateAxisZSafePos, double saparateTiltAxisYDis,
                          double transformerMoveDownDis, double glassAxisZInitPos,
                          double paperZAxisInitPos);
    bool WriteProductParam(double paperThickness);
    bool WriteCleanMachine(const CleanMachineAttr &cleanMachine);
    bool WriteGaz(const GazAttr &gaz);

    // Rebuilds the recipe list: one recipe per regular, non-hidden file of
    // "/recipe/", sorted by name without regard to case, its PPID the name
    // up to the first "." and its values read from "/recipe/<PPID>.ini".
    void ReadAllRecipe();
    // A copy of the recipe list of the last ReadAllRecipe.
    std::vector<RecipeAttr> GetRecipeList() const;

    // The recipe operations refuse a PPID that IsValidPPID rejects and then
    // touch no file (ReadRecipe leaves the recipe as it was).
    void ReadRecipe(RecipeAttr &recipe) const;
    // Writes (creates or overwrites) the recipe's file, then re-reads the
    // list; false when the file was not written, and the recipe then reads
    // as the file holds it.
    bool AddRecipe(const RecipeAttr &recipe);
    bool ModifyRecipe(const RecipeAttr &recipe);
    // Removes the recipe's file (false when there was none to remove); the
    // list keeps the recipe until re-read.
    bool DeleteRecipe(const RecipeAttr &recipe);

    // A PPID names a file inside the recipe directory: it must not be empty
    // and must hold no path separator.
    static bool IsValidPPID(const QString &ppid);

private:
    static QString RecipePath(const QString &ppid);
    bool WriteRecipeFile(const RecipeAttr &recipe);

    mutable std::mutex m_valuesMutex;
    ConfigValues m_values;
    std::vector<RecipeAttr> m_recipeList;
};

#endif  // READCONFIGFILE_H
