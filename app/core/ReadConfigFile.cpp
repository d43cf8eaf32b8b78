/*
 * Loads the machine's configuration and recipe files into memory and writes changes back.
 * ReadAllConfig and ReadAllRecipe build a complete new set without holding the mutex and then swap
 * it in, so GetConfig and GetRecipeList copy a whole set. The configuration writers go through
 * WriteGroup, which stores one section and then reloads everything, whether or not the write
 * succeeded. Recipes are one file per PPID; adding or modifying one reloads the list, while
 * deleting only removes the file. Tables of member pointers serve both reading and writing, which
 * keeps keys and fields paired.
 */
#include "ReadConfigFile.h"

#include "IniFile.h"
#include "ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

const QString kAxisFile = QStringLiteral("/config/axis.ini");
const QString kCameraFile = QStringLiteral("/config/camera.ini");
const QString kMirrorFile = QStringLiteral("/config/mirror.ini");
const QString kPerPosFile = QStringLiteral("/config/perPos.ini");
const QString kProductFile = QStringLiteral("/config/product.ini");
const QString kCleanMachineFile = QStringLiteral("/config/cleanMachine.ini");
const QString kGazFile = QStringLiteral("/config/gaz.ini");
const QString kSerialFile = QStringLiteral("/config/serial.ini");
const QString kRecipeDir = QStringLiteral("/recipe");

// Group order of axis.ini, which is also the order of the axis list.
const char *const kAxisGroups[] = {
    "axisX", "axisY", "axisZ", "axisRegular", "axisPushPin",
    "axisSaparateY", "axisSaparateZ", "axisSaparatePaperZ", "axisSaparateGlassZ",
};

// Pairs an INI key with the member it fills. ReadAllConfig and WriteSaparatePos walk the same
// table, so one new row covers both directions; the overload that takes single numbers has to be
// extended by hand.
struct SaparateKey {
    const char *key;
    double SaparatePos::*field;
};

// Group "saparate" of perPos.ini, in file order.
const SaparateKey kSaparateKeys[] = {
    {"saparatePutGlassAxisY", &SaparatePos::saparatePutGlassAxisY},
    {"saparatePutGlassAxisZ", &SaparatePos::saparatePutGlassAxisZ},
    {"saparateTakePaperAxisY", &SaparatePos::saparateTakePaperAxisY},
    {"saparateTakePaperAxisZ", &SaparatePos::saparateTakePaperAxisZ},
    {"saparatePtAxisY", &SaparatePos::saparatePtAxisY},
    {"saparatePtAxisZ", &SaparatePos::saparatePtAxisZ},
    {"saparateAxisZSafePos", &SaparatePos::saparateAxisZSafePos},
    {"saparateTiltAxisYDis", &SaparatePos::saparateTiltAxisYDis},
    {"transformerMoveDownDis", &SaparatePos::transformerMoveDownDis},
    {"glassAxisZInitPos", &SaparatePos::glassAxisZInitPos},
    {"paperZAxisInitPos", &SaparatePos::paperZAxisInitPos},
};

// One key of a recipe file: either a text or a number field.
struct RecipeKey {
    const char *group;
    const char *key;
    // Exactly one of the two member pointers is set in each row. ReadRecipe and WriteRecipeFile
    // test this one and use the number pointer unchecked when it is null, so a row with neither
    // would go through a null member pointer.
    QString RecipeAttr::*text;
    double RecipeAttr::*number;
};

// Recipe file layout in reading and writing order. The scan geometry is kept
// in "normal" too: without it the laser pass would generate an empty path.
const RecipeKey kRecipeKeys[] = {
    {"camera", "cameraModuleID", &RecipeAttr::cameraModuleID, nullptr},
    {"laser", "workSpeed", nullptr, &RecipeAttr::workSpeed},
    {"laser", "emptySpeed", nullptr, &RecipeAttr::emptySpeed},
    {"laser", "openFrontDelay", nullptr, &RecipeAttr::openFrontDelay},
    {"laser", "openBackDelay", nullptr, &RecipeAttr::openBackDelay},
    {"laser", "closeFrontDelay", nullptr, &RecipeAttr::closeFrontDelay},
    {"laser", "closeBackDelay", nullptr, &RecipeAttr::closeBackDelay},
    {"laser", "drTime", nullptr, &RecipeAttr::drTime},
    {"laser", "laserFreq", nullptr, &RecipeAttr::laserFreq},
    {"laser", "laserPower", nullptr, &RecipeAttr::laserPower},
    {"laser", "laserRealPower", nullptr, &RecipeAttr::laserRealPower},
    {"normal", "laserFocus", nullptr, &RecipeAttr::laserFocus},
    {"normal", "layserScanSpacing", nullptr, &RecipeAttr::layserScanSpacing},
    {"normal", "scanDiameter", nullptr, &RecipeAttr::scanDiameter},
    {"normal", "scanLineWidth", nullptr, &RecipeAttr::scanLineWidth},
    {"normal", "scanReserved", nullptr, &RecipeAttr::scanReserved},
    {"cass", "cassMappingBak", &RecipeAttr::cassMappingBak, nullptr},
    {"saparate", "forceThreshold", nullptr, &RecipeAttr::forceThreshold},
    {"saparate", "saparateTFMoveDis", nullptr, &RecipeAttr::saparateTFMoveDis},
    {"saparate", "glassThickness", nullptr, &RecipeAttr::glassThickness},
};

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// Sets keys in one group of a configuration file and stores the file before
// re-reading everything, so the re-read and the file agree. True when the
// file was written.
bool WriteGroup(ReadConfigFile &config, const QString &file, const QString &group,
                const std::function<void(IniFile &)> &setKeys)
{
    bool written = false;
    {
        // The block ends the IniFile before the reload opens the same file again. Keys of the
        // section that setKeys does not touch keep their values.
        IniFile ini(ProgramDir::FilePath(file));
        ini.BeginGroup(group);
        setKeys(ini);
        ini.EndGroup();
        written = ini.Sync();
    }
    // Runs after a failed write as well: Sync has then put the earlier values back, so the reload
    // shows the old settings and not the ones that were never stored. It locks m_valuesMutex,
    // which is not recursive, so a caller must not hold it.
    config.ReadAllConfig();
    return written;
}

int32_t PortOrDefault(int32_t configured, int32_t fallback)
{
    // IniFile::Int gives 0 for a missing or unreadable port, so 0 counts as not configured, and
    // negative numbers are treated the same way.
    return configured > 0 ? configured : fallback;
}

Axis ReadAxis(IniFile &ini)
{
    // Reads from the section the caller has opened. Missing keys give 0 or an empty text, so an
    // absent section still yields a record.
    Axis axis;
    axis.name = ini.Text(QStringLiteral("name")).toStdString();
    axis.id = ini.Int(QStringLiteral("id"));
    axis.workAcc = ini.Double(QStringLiteral("workAcc"));
    axis.workDec = ini.Double(QStringLiteral("workDec"));
    axis.workMoveSpeed = ini.Double(QStringLiteral("workMoveSpeed"));
    axis.homeAcc = ini.Double(QStringLiteral("homeAcc"));
    axis.homeDec = ini.Double(QStringLiteral("homeDec"));
    axis.homeStartSpeed = ini.Double(QStringLiteral("homeStartSpeed"));
    axis.homeEndSpeed = ini.Double(QStringLiteral("homeEndSpeed"));
    axis.homeModel = ini.Int(QStringLiteral("homeModel"));
    axis.positiveLimit = ini.Double(QStringLiteral("positiveLimit"));
    axis.negativeLimit = ini.Double(QStringLiteral("negativeLimit"));
    // A value saved with a fraction is cut, not rejected: 1000.9 gives 1000, where Int would give
    // 0.
    axis.pulseTo1mm = ini.TruncatedInt(QStringLiteral("pulseTo1mm"));
    return axis;
}

bool NameLessIgnoringCase(const QString &a, const QString &b)
{
    // Case is ignored first, so "b.ini" stands before "C.ini". "A.ini" and "a.ini" tie here and
    // are then ordered by character code, which puts "A.ini" first.
    const int order = a.compare(b, Qt::CaseInsensitive);
    // Names equal but for case still get a fixed order.
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

ReadConfigFile::ReadConfigFile(QObject *parent)
    : QObject(parent)
{
}

ReadConfigFile::~ReadConfigFile() = default;

void ReadConfigFile::ReadAllConfig()
{
    // Starts fresh at each call, so nothing of the previous load survives: a key removed from a
    // file reads as 0 or empty instead of keeping its old value.
    ConfigValues values;

    {
        IniFile ini(ProgramDir::FilePath(kAxisFile));
        for (const char *group : kAxisGroups) {
            ini.BeginGroup(Key(group));
            // One record is added per group, whether the file has it or not, which keeps the list
            // in step with the indexes of AxisGroup.
            values.m_axisList.push_back(ReadAxis(ini));
            ini.EndGroup();
        }
    }
    {
        IniFile ini(ProgramDir::FilePath(kCameraFile));
        // The group stays open until the block ends and the IniFile goes with it; only a file read
        // in several groups needs EndGroup.
        ini.BeginGroup(QStringLiteral("camera"));
        values.m_cameraAttr.IP = ini.Text(QStringLiteral("IP"));
        values.m_cameraAttr.port = ini.Int(QStringLiteral("port"));
        values.m_cameraAttr.cameraX = ini.Double(QStringLiteral("cameraX"));
        values.m_cameraAttr.cameraY = ini.Double(QStringLiteral("cameraY"));
        values.m_cameraAttr.onePixelTomm = ini.Double(QStringLiteral("onePixelTomm"));
    }
    {
        IniFile ini(ProgramDir::FilePath(kMirrorFile));
        ini.BeginGroup(QStringLiteral("mirrorPos"));
        values.m_mirrorPos.mirrorX = ini.Double(QStringLiteral("mirrorX"));
        values.m_mirrorPos.mirrorY = ini.Double(QStringLiteral("mirrorY"));
        values.m_mirrorPos.mirrorStep = ini.Double(QStringLiteral("mirrorStep"));
    }
    {
        IniFile ini(ProgramDir::FilePath(kPerPosFile));
        ini.BeginGroup(QStringLiteral("perPos"));
        values.loadPosX = ini.Double(QStringLiteral("loadPosX"));
        values.loadPosY = ini.Double(QStringLiteral("loadPosY"));
        values.moveToCameraPosX = ini.Double(QStringLiteral("moveToCameraPosX"));
        values.moveToCameraPosy = ini.Double(QStringLiteral("moveToCameraPosy"));
        // QSettings nests groups: without this the next one would be "perPos/saparate", and its
        // keys would not be found and would read as 0.
        ini.EndGroup();
        ini.BeginGroup(QStringLiteral("saparate"));
        for (const SaparateKey &k : kSaparateKeys)
            values.m_saparatePos.*k.field = ini.Double(Key(k.key));
    }
    {
        IniFile ini(ProgramDir::FilePath(kProductFile));
        ini.BeginGroup(QStringLiteral("paper"));
        values.paperThickness = ini.Double(QStringLiteral("paperThickness"));
    }
    {
        IniFile ini(ProgramDir::FilePath(kCleanMachineFile));
        ini.BeginGroup(QStringLiteral("cleanMachine"));
        values.m_cleanMachineAttr.cleanMachineIP = ini.Text(QStringLiteral("cleanMachineIP"));
        // Network ports have no fallback: a missing cleanMachineport stays 0, unlike the serial
        // ports below.
        values.m_cleanMachineAttr.cleanMachineport = ini.Int(QStringLiteral("cleanMachineport"));
    }
    {
        IniFile ini(ProgramDir::FilePath(kGazFile));
        ini.BeginGroup(QStringLiteral("gaz"));
        values.m_gazAttr.gazIP = ini.Text(QStringLiteral("gazIP"));
        values.m_gazAttr.gazPort = ini.Int(QStringLiteral("gazPort"));
    }
    {
        IniFile ini(ProgramDir::FilePath(kSerialFile));
        ini.BeginGroup(QStringLiteral("serial"));
        values.m_serialPorts.robotPort =
            PortOrDefault(ini.Int(QStringLiteral("robotPort")), DEFAULT_ROBOT_PORT);
        values.m_serialPorts.cylinderPort =
            PortOrDefault(ini.Int(QStringLiteral("cylinderPort")), DEFAULT_CYLINDER_PORT);
        values.m_serialPorts.laserPort =
            PortOrDefault(ini.Int(QStringLiteral("laserPort")), DEFAULT_LASER_PORT);
        // Each cylinder may have its own port and otherwise uses the common one, which must
        // therefore be settled before this loop. With cylinderPort=5 and cylinderPort1=7, cylinder
        // 1 gets 7 and a cylinder without a key of its own gets 5.
        for (int cylinder = 0; cylinder < CYLINDER_COUNT; ++cylinder) {
            values.m_serialPorts.cylinderPorts[static_cast<size_t>(cylinder)] =
                PortOrDefault(ini.Int(QStringLiteral("cylinderPort") + QString::number(cylinder)),
                              values.m_serialPorts.cylinderPort);
        }
    }

    std::lock_guard<std::mutex> lock(m_valuesMutex);
    // The lock covers the swap alone, so readers never wait for file access. The previous values
    // end up in the local object, which was declared before the lock and is destroyed after the
    // lock is released.
    std::swap(m_values, values);
}

ConfigValues ReadConfigFile::GetConfig() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    // The copy is made before the lock is released, so the caller keeps one consistent set. Later
    // reloads do not change it; call again to see new values.
    return m_values;
}

bool ReadConfigFile::WriteAxisParam(const Axis &axis)
{
    // Takes the axis name as the section, which fits only an axis whose name equals its group. For
    // a renamed axis use the other overload with AxisGroup, since ReadAllConfig reads only the
    // fixed groups.
    return WriteAxisParam(QString::fromStdString(axis.name), axis);
}

bool ReadConfigFile::WriteAxisParam(const QString &group, const Axis &axis)
{
    const QString name = QString::fromStdString(axis.name);
    // The group picks the section, while the name is a value stored in it and may differ. When
    // either is empty nothing is written or reloaded.
    if (group.isEmpty() || name.isEmpty())
        return false;
    // The id is not among the written keys: a changed axis.id is not stored, and the reload brings
    // back the one in the file.
    return WriteGroup(*this, kAxisFile, group, [&](IniFile &ini) {
        ini.SetValue(QStringLiteral("name"), name);
        ini.SetValue(QStringLiteral("workAcc"), axis.workAcc);
        ini.SetValue(QStringLiteral("workDec"), axis.workDec);
        ini.SetValue(QStringLiteral("workMoveSpeed"), axis.workMoveSpeed);
        ini.SetValue(QStringLiteral("homeAcc"), axis.homeAcc);
        ini.SetValue(QStringLiteral("homeDec"), axis.homeDec);
        ini.SetValue(QStringLiteral("homeStartSpeed"), axis.homeStartSpeed);
        ini.SetValue(QStringLiteral("homeEndSpeed"), axis.homeEndSpeed);
        ini.SetValue(QStringLiteral("homeModel"), axis.homeModel);
        ini.SetValue(QStringLiteral("positiveLimit"), axis.positiveLimit);
        ini.SetValue(QStringLiteral("negativeLimit"), axis.negativeLimit);
        ini.SetValue(QStringLiteral("pulseTo1mm"), static_cast<double>(axis.pulseTo1mm));
    });
}

QString ReadConfigFile::AxisGroup(int index)
{
    // Valid indexes are 0 ("axisX") to 8 ("axisSaparateGlassZ"). Any other gives an empty text,
    // which WriteAxisParam refuses as a group.
    if (index < 0 || index >= static_cast<int>(std::size(kAxisGroups)))
        return QString();
    return Key(kAxisGroups[index]);
}

bool ReadConfigFile::WriteCameraAttr(const CameraAttr &camera)
{
    return WriteGroup(*this, kCameraFile, QStringLiteral("camera"), [&](IniFile &ini) {
        ini.SetValue(QStringLiteral("IP"), camera.IP);
        ini.SetValue(QStringLiteral("port"), camera.port);
        ini.SetValue(QStringLiteral("cameraX"), camera.cameraX);
        ini.SetValue(QStringLiteral("cameraY"), camera.cameraY);
        ini.SetValue(QStringLiteral("onePixelTomm"), camera.onePixelTomm);
    });
}

bool ReadConfigFile::WriteMirrorPos(const MirrorPos &mirror)
{
    return WriteGroup(*this, kMirrorFile, QStringLiteral("mirrorPos"), [&](IniFile &ini) {
        ini.SetValue(QStringLiteral("mirrorX"), mirror.mirrorX);
        ini.SetValue(QStringLiteral("mirrorY"), mirror.mirrorY);
        ini.SetValue(QStringLiteral("mirrorStep"), mirror.mirrorStep);
    });
}

bool ReadConfigFile::WriteMirrorPos(double mirrorX, double mirrorY, double mirrorStep)
{
    MirrorPos mirror;
    mirror.mirrorX = mirrorX;
    mirror.mirrorY = mirrorY;
    mirror.mirrorStep = mirrorStep;
    return WriteMirrorPos(mirror);
}

bool ReadConfigFile::WriteLoadPos(double x, double y)
{
    return WriteGroup(*this, kPerPosFile, QStringLiteral("perPos"), [&](IniFile &ini) {
        // The camera position keys of the same section are left as they are, so the two positions
        // can be saved independently.
        ini.SetValue(QStringLiteral("loadPosX"), x);
        ini.SetValue(QStringLiteral("loadPosY"), y);
    });
}

bool ReadConfigFile::WriteCameraAbsPos(double x, double y)
{
    return WriteGroup(*this, kPerPosFile, QStringLiteral("perPos"), [&](IniFile &ini) {
        ini.SetValue(QStringLiteral("moveToCameraPosX"), x);
        // The small y at the end is the spelling ReadAllConfig asks for; the two must change
        // together.
        ini.SetValue(QStringLiteral("moveToCameraPosy"), y);
    });
}

bool ReadConfigFile::WriteSaparatePos(const SaparatePos &pos)
{
    return WriteGroup(*this, kPerPosFile, QStringLiteral("saparate"), [&](IniFile &ini) {
        for (const SaparateKey &k : kSaparateKeys)
            ini.SetValue(Key(k.key), pos.*k.field);
    });
}

bool ReadConfigFile::WriteSaparatePos(double saparatePutGlassAxisY, double saparatePutGlassAxisZ,
                                      double saparateTakePaperAxisY, double saparateTakePaperAxisZ,
                                      double saparatePtAxisY, double saparatePtAxisZ,
                                      double saparateAxisZSafePos, double saparateTiltAxisYDis,
                                      double transformerMoveDownDis, double glassAxisZInitPos,
                                      double paperZAxisInitPos)
{
    // All eleven parameters are doubles, so the compiler accepts them in a wrong order. They
    // follow the order of kSaparateKeys, and each is assigned by name here.
    SaparatePos pos;
    pos.saparatePutGlassAxisY = saparatePutGlassAxisY;
    pos.saparatePutGlassAxisZ = saparatePutGlassAxisZ;
    pos.saparateTakePaperAxisY = saparateTakePaperAxisY;
    pos.saparateTakePaperAxisZ = saparateTakePaperAxisZ;
    pos.saparatePtAxisY = saparatePtAxisY;
    pos.saparatePtAxisZ = saparatePtAxisZ;
    pos.saparateAxisZSafePos = saparateAxisZSafePos;
    pos.saparateTiltAxisYDis = saparateTiltAxisYDis;
    pos.transformerMoveDownDis = transformerMoveDownDis;
    pos.glassAxisZInitPos = glassAxisZInitPos;
    pos.paperZAxisInitPos = paperZAxisInitPos;
    return WriteSaparatePos(pos);
}

bool ReadConfigFile::WriteProductParam(double paperThickness)
{
    return WriteGroup(*this, kProductFile, QStringLiteral("paper"), [&](IniFile &ini) {
        ini.SetValue(QStringLiteral("paperThickness"), paperThickness);
    });
}

bool ReadConfigFile::WriteCleanMachine(const CleanMachineAttr &cleanMachine)
{
    return WriteGroup(*this, kCleanMachineFile, QStringLiteral("cleanMachine"), [&](IniFile &ini) {
        ini.SetValue(QStringLiteral("cleanMachineIP"), cleanMachine.cleanMachineIP);
        ini.SetValue(QStringLiteral("cleanMachineport"), cleanMachine.cleanMachineport);
    });
}

bool ReadConfigFile::WriteGaz(const GazAttr &gaz)
{
    return WriteGroup(*this, kGazFile, QStringLiteral("gaz"), [&](IniFile &ini) {
        ini.SetValue(QStringLiteral("gazIP"), gaz.gazIP);
        ini.SetValue(QStringLiteral("gazPort"), gaz.gazPort);
    });
}

void ReadConfigFile::ReadAllRecipe()
{
    // Hidden files are left out by QDir's default filter.
    QStringList names = QDir(ProgramDir::FilePath(kRecipeDir)).entryList(QDir::Files, QDir::NoSort);
    // The names arrive unsorted, and this order becomes the order of the recipe list. A missing or
    // empty directory gives an empty list.
    std::sort(names.begin(), names.end(), NameLessIgnoringCase);

    std::vector<RecipeAttr> list;
    list.reserve(static_cast<size_t>(names.size()));
    for (const QString &name : names) {
        RecipeAttr recipe;
        // The PPID is the text before the first dot: "A12.ini" gives "A12". Without a dot indexOf
        // returns -1, and left then takes the whole name.
        recipe.PPID = name.left(name.indexOf(QLatin1Char('.')));
        ReadRecipe(recipe);
        list.push_back(recipe);
    }

    // The files were read without the lock; it is needed only to exchange the finished list.
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    std::swap(m_recipeList, list);
}

std::vector<RecipeAttr> ReadConfigFile::GetRecipeList() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_recipeList;
}

void ReadConfigFile::ReadRecipe(RecipeAttr &recipe) const
{
    // With a refused PPID the caller's record stays as it was passed in. With a valid PPID but no
    // such file, the fields of the table become 0 or empty.
    if (!IsValidPPID(recipe.PPID))
        return;
    IniFile ini(RecipePath(recipe.PPID));
    for (const RecipeKey &k : kRecipeKeys) {
        // The group is opened and closed for each row, so rows of one group need not stand
        // together in the table.
        ini.BeginGroup(Key(k.group));
        if (k.text)
            recipe.*k.text = ini.Text(Key(k.key));
        else
            recipe.*k.number = ini.Double(Key(k.key));
        ini.EndGroup();
    }
}

bool ReadConfigFile::AddRecipe(const RecipeAttr &recipe)
{
    if (!IsValidPPID(recipe.PPID))
        return false;
    // An existing file of this PPID is updated in place: the keys of the table are overwritten and
    // other keys stay.
    const bool written = WriteRecipeFile(recipe);
    // Reloads after a failed write too. The result still tells about the write, not about the
    // reload.
    ReadAllRecipe();
    return written;
}

bool ReadConfigFile::ModifyRecipe(const RecipeAttr &recipe)
{
    // The PPID names the file, so modifying is the same write as adding. A record whose PPID was
    // changed creates a second file, and the one under the former PPID remains.
    return AddRecipe(recipe);
}

bool ReadConfigFile::DeleteRecipe(const RecipeAttr &recipe)
{
    if (!IsValidPPID(recipe.PPID))
        return false;
    // Only the file goes: GetRecipeList returns the entry until ReadAllRecipe runs again. The
    // result is also false when there was no file to remove.
    return QFile::remove(RecipePath(recipe.PPID));
}

bool ReadConfigFile::IsValidPPID(const QString &ppid)
{
    // The PPID becomes part of a file path in RecipePath, where a separator would point to another
    // directory. The check must come before each use of that path.
    return !ppid.isEmpty() && !ppid.contains(QLatin1Char('/')) && !ppid.contains(QLatin1Char('\\'));
}

QString ReadConfigFile::RecipePath(const QString &ppid)
{
    // PPID "A12" gives "/recipe/A12.ini" under the program directory. The PPID is not checked
    // here; that is left to the callers.
    return ProgramDir::FilePath(kRecipeDir + QLatin1Char('/') + ppid + QStringLiteral(".ini"));
}

bool ReadConfigFile::WriteRecipeFile(const RecipeAttr &recipe)
{
    IniFile ini(RecipePath(recipe.PPID));
    for (const RecipeKey &k : kRecipeKeys) {
        ini.BeginGroup(Key(k.group));
        if (k.text)
            ini.SetValue(Key(k.key), recipe.*k.text);
        else
            ini.SetValue(Key(k.key), recipe.*k.number);
        ini.EndGroup();
    }
    // The rows are stored together: when the file cannot be written, Sync returns false and gives
    // every key set above its earlier value.
    return ini.Sync();
}
