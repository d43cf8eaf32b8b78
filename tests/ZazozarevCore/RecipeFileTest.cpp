/*
 * Checks how recipes are stored as one ini file each under /recipe, and how ReadConfigFile keeps
 * its list in step with those files. Each file case creates a TestHome, fills it with files or
 * calls the add, modify and delete methods, then compares the list, the keys on disk and a fresh
 * read. The list is a snapshot: ReadAllRecipe, AddRecipe and ModifyRecipe renew it, while
 * DeleteRecipe leaves it alone. Failed writes and refused names must leave the existing files as
 * they were.
 */
#include "FileWritesFail.h"
#include "ReadConfigFile.h"
#include "TestHome.h"

#include <QDir>

#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Literals go through UTF-8 by name, so Chinese recipe names and file names are decoded the same
// way in every case.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A recipe with every one of the 21 fields set to a distinct value.
RecipeAttr FullRecipe(const QString &ppid)
{
    // Distinct values make a swapped pair of fields visible: if emptySpeed were saved under the
    // key of workSpeed, 2 would come back where 1 is expected. A new field belongs here and in
    // ExpectSameFields, or the round trips will not cover it.
    RecipeAttr r;
    r.PPID = ppid;
    r.scanDiameter = 200;
    r.cameraModuleID = S("模板甲");
    r.workSpeed = 1;
    r.emptySpeed = 2;
    r.openFrontDelay = 3;
    r.openBackDelay = 4;
    r.closeFrontDelay = 5;
    r.closeBackDelay = 6;
    r.drTime = 7;
    r.laserFreq = 8;
    r.laserPower = 9.5;
    r.laserRealPower = 10.25;
    r.scanLineWidth = 0.05;
    r.scanReserved = 11;
    r.laserFocus = -0.3;
    r.layserScanSpacing = 0.02;
    r.cassMappingBak = S("1,0,1,空");
    r.forceThreshold = 12;
    r.saparateTFMoveDis = 13;
    r.glassThickness = 0.7;
    return r;
}

void ExpectSameFields(const RecipeAttr &a, const RecipeAttr &b)
{
    // The doubles are compared exactly, so values such as 0.05 and -0.3 must survive the trip
    // through the ini text without any rounding. EXPECT rather than ASSERT lets one run report
    // every field that differs.
    EXPECT_EQ(a.PPID, b.PPID);
    EXPECT_EQ(a.scanDiameter, b.scanDiameter);
    EXPECT_EQ(a.cameraModuleID, b.cameraModuleID);
    EXPECT_EQ(a.workSpeed, b.workSpeed);
    EXPECT_EQ(a.emptySpeed, b.emptySpeed);
    EXPECT_EQ(a.openFrontDelay, b.openFrontDelay);
    EXPECT_EQ(a.openBackDelay, b.openBackDelay);
    EXPECT_EQ(a.closeFrontDelay, b.closeFrontDelay);
    EXPECT_EQ(a.closeBackDelay, b.closeBackDelay);
    EXPECT_EQ(a.drTime, b.drTime);
    EXPECT_EQ(a.laserFreq, b.laserFreq);
    EXPECT_EQ(a.laserPower, b.laserPower);
    EXPECT_EQ(a.laserRealPower, b.laserRealPower);
    EXPECT_EQ(a.scanLineWidth, b.scanLineWidth);
    EXPECT_EQ(a.scanReserved, b.scanReserved);
    EXPECT_EQ(a.laserFocus, b.laserFocus);
    EXPECT_EQ(a.layserScanSpacing, b.layserScanSpacing);
    EXPECT_EQ(a.cassMappingBak, b.cassMappingBak);
    EXPECT_EQ(a.forceThreshold, b.forceThreshold);
    EXPECT_EQ(a.saparateTFMoveDis, b.saparateTFMoveDis);
    EXPECT_EQ(a.glassThickness, b.glassThickness);
}

// The list holds just this recipe, and reading its file gives it back.
void ExpectOnlyRecipe(const ReadConfigFile &config, const RecipeAttr &recipe)
{
    const std::vector<RecipeAttr> list = config.GetRecipeList();
    // ASSERT leaves only this helper, not the calling test, but that is enough to protect list[0]
    // on an empty list.
    ASSERT_EQ(list.size(), 1u);
    ExpectSameFields(list[0], recipe);
    RecipeAttr read;
    // Only the PPID is filled in, because it selects the file; everything else in the comparison
    // has to come from disk.
    read.PPID = recipe.PPID;
    config.ReadRecipe(read);
    ExpectSameFields(read, recipe);
}

// Keeps the order and the duplicates of the list, so a comparison with the result checks both.
std::vector<QString> Ppids(const ReadConfigFile &config)
{
    std::vector<QString> ppids;
    for (const RecipeAttr &r : config.GetRecipeList())
        ppids.push_back(r.PPID);
    return ppids;
}

TEST(RecipeAttr, NewRecipeIsEmptyAndCopiesCarryEveryField)
{
    QObject parent;
    // Built on storage that holds non-zero bytes, so that a field the
    // constructor forgets shows instead of reading a lucky 0.
    alignas(RecipeAttr) unsigned char storage[sizeof(RecipeAttr)];
    std::memset(storage, 0x5a, sizeof(storage));
    RecipeAttr *empty = new (storage) RecipeAttr(&parent);
    EXPECT_EQ(empty->parent(), &parent);
    RecipeAttr zero;
    // Each number is set to 0 by hand, so the expected side does not depend on the constructor
    // being tested.
    for (double RecipeAttr::*field :
         {&RecipeAttr::scanDiameter, &RecipeAttr::workSpeed, &RecipeAttr::emptySpeed,
          &RecipeAttr::openFrontDelay, &RecipeAttr::openBackDelay, &RecipeAttr::closeFrontDelay,
          &RecipeAttr::closeBackDelay, &RecipeAttr::drTime, &RecipeAttr::laserFreq, &RecipeAttr::laserPower,
          &RecipeAttr::laserRealPower, &RecipeAttr::scanLineWidth, &RecipeAttr::scanReserved,
          &RecipeAttr::laserFocus, &RecipeAttr::layserScanSpacing, &RecipeAttr::forceThreshold,
          &RecipeAttr::saparateTFMoveDis, &RecipeAttr::glassThickness})
        zero.*field = 0.0;
    ExpectSameFields(*empty, zero);
    EXPECT_TRUE(empty->PPID.isEmpty());
    EXPECT_TRUE(empty->cameraModuleID.isEmpty());
    EXPECT_TRUE(empty->cassMappingBak.isEmpty());
    // Placement new has no matching delete, so the destructor is called by hand. It also detaches
    // the object from its parent; otherwise the parent would later try to delete memory that lies
    // on the stack.
    empty->~RecipeAttr();

    const RecipeAttr full = FullRecipe("P1");
    RecipeAttr copy(full);
    // The copy takes the recipe's fields but not its place in an object tree, so it has no parent
    // and its holder owns it.
    EXPECT_EQ(copy.parent(), nullptr);
    ExpectSameFields(copy, full);

    // Assignment likewise replaces only the recipe's fields: the target keeps its own parent and
    // object name.
    RecipeAttr assigned(&parent);
    assigned.setObjectName("kept");
    assigned = full;
    ExpectSameFields(assigned, full);
    EXPECT_EQ(assigned.parent(), &parent);
    EXPECT_EQ(assigned.objectName(), QStringLiteral("kept"));
}

// One directory layout and the PPIDs expected from it, in list order.
struct ListCase {
    const char *name;
    std::vector<const char *> files;    // created in this order
    std::vector<const char *> folders;  // sub-folders of the recipe directory
    std::vector<const char *> ppids;    // expected list
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecipeList : public ::testing::TestWithParam<ListCase> {};

TEST_P(RecipeList, SortedByNameIgnoringCaseWithPpidUpToTheFirstDot)
{
    const ListCase &c = GetParam();
    // A new home for each row, so files of one layout cannot show up in the list of the next.
    TestHome home;
    for (const char *f : c.files)
        home.WriteFile(QStringLiteral("/recipe/") + S(f), "[laser]\nworkSpeed=1\n");
    for (const char *d : c.folders)
        QDir().mkpath(home.Path() + QStringLiteral("/recipe/") + S(d));

    ReadConfigFile config;
    // The constructor alone is not relied on to fill the list; the directory is scanned by this
    // call.
    config.ReadAllRecipe();
    std::vector<QString> expected;
    for (const char *p : c.ppids)
        expected.push_back(S(p));
    EXPECT_EQ(Ppids(config), expected);
}

// Plain byte order would put "B" before "a", so the first two rows fail if case counts. "x.y.ini"
// is cut at the first dot and gives "x", and "p.ini" and "p.bak" both give "p", which stays in the
// list twice. The suffix plays no part in what is listed.
INSTANTIATE_TEST_SUITE_P(
    Table, RecipeList,
    ::testing::Values(ListCase{"CaseIgnored", {"B.ini", "a.ini"}, {}, {"a", "B"}},
                      ListCase{"CreationOrderIrrelevant", {"c.ini", "A.ini", "b.ini"}, {}, {"A", "b", "c"}},
                      ListCase{"UpToFirstDot", {"x.y.ini"}, {}, {"x"}},
                      ListCase{"NoDot", {"README"}, {}, {"README"}},
                      ListCase{"OtherSuffix", {"notes.txt"}, {}, {"notes"}},
                      ListCase{"SamePpidTwice", {"p.ini", "p.bak"}, {}, {"p", "p"}},
                      ListCase{"HiddenAndFoldersLeftOut", {".hidden.ini", "a.ini"}, {"dir.ini", "z"}, {"a"}},
                      ListCase{"Empty", {}, {}, {}}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST(RecipeList, MissingDirectoryGivesAnEmptyList)
{
    TestHome home;
    ReadConfigFile config;
    config.ReadAllRecipe();
    EXPECT_TRUE(config.GetRecipeList().empty());
    // Scanning must not create the missing directory's files or any others as a side effect.
    EXPECT_TRUE(home.AllFiles().isEmpty());
}

TEST(RecipeList, EntriesAreReadFromTheirPpidFile)
{
    TestHome home;
    home.WriteFile("/recipe/x.ini", "[laser]\nworkSpeed=42\n[normal]\nscanDiameter=150\n");
    home.WriteFile("/recipe/x.y.ini", "[laser]\nworkSpeed=99\n");
    home.WriteFile("/recipe/notes.txt", "[laser]\nworkSpeed=77\n");
    ReadConfigFile config;
    config.ReadAllRecipe();
    const std::vector<RecipeAttr> list = config.GetRecipeList();
    // One entry per file, although two of them share a PPID. Sorted by file name they are
    // notes.txt, x.ini and x.y.ini.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].PPID, QStringLiteral("notes"));
    // The name was cut to "notes", so the values are looked up in notes.ini. The 77 inside
    // notes.txt is never used.
    EXPECT_EQ(list[0].workSpeed, 0.0);  // notes.ini does not exist
    EXPECT_EQ(list[1].PPID, QStringLiteral("x"));
    EXPECT_EQ(list[2].PPID, QStringLiteral("x"));
    EXPECT_EQ(list[1].workSpeed, 42.0);
    EXPECT_EQ(list[2].workSpeed, 42.0);  // x.y.ini gives x, read from x.ini
    EXPECT_EQ(list[2].scanDiameter, 150.0);
}

TEST(RecipeFile, AddWritesEveryGroupAndKeyAndReadsBackAllFields)
{
    TestHome home;
    ReadConfigFile config;
    const RecipeAttr recipe = FullRecipe(S("八寸晶圆"));
    config.AddRecipe(recipe);

    const auto keys = home.ReadKeys(QStringLiteral("/recipe/") + S("八寸晶圆") + ".ini");
    // Twenty keys for 21 fields: the PPID is carried by the file name alone and is not written as
    // a key.
    const std::vector<const char *> expectedKeys = {
        "camera/cameraModuleID", "laser/workSpeed", "laser/emptySpeed", "laser/openFrontDelay",
        "laser/openBackDelay", "laser/closeFrontDelay", "laser/closeBackDelay", "laser/drTime",
        "laser/laserFreq", "laser/laserPower", "laser/laserRealPower", "normal/laserFocus",
        "normal/layserScanSpacing", "normal/scanDiameter", "normal/scanLineWidth", "normal/scanReserved",
        "cass/cassMappingBak", "saparate/forceThreshold", "saparate/saparateTFMoveDis",
        "saparate/glassThickness"};
    // The equal count, together with the search for each key below, proves that the file holds
    // exactly this set and nothing extra.
    EXPECT_EQ(keys.size(), expectedKeys.size());
    for (const char *k : expectedKeys)
        EXPECT_EQ(keys.count(S(k)), 1u) << k;
    EXPECT_EQ(keys.count("camera/PPID"), 0u);
    ExpectOnlyRecipe(config, recipe);
}

TEST(RecipeFile, FileWithoutScanGeometryReadsZero)
{
    TestHome home;
    home.WriteFile("/recipe/old.ini", "[normal]\nlaserFocus=1\nlayserScanSpacing=0.1\n");
    ReadConfigFile config;
    // Starts out filled, so a field left untouched would show its old number, such as 200 for
    // scanDiameter. A key absent from an existing file must reset its field to 0 or to an empty
    // text.
    RecipeAttr r = FullRecipe("old");
    config.ReadRecipe(r);
    EXPECT_EQ(r.laserFocus, 1.0);
    EXPECT_EQ(r.scanDiameter, 0.0);
    EXPECT_EQ(r.scanLineWidth, 0.0);
    EXPECT_EQ(r.scanReserved, 0.0);
    EXPECT_EQ(r.workSpeed, 0.0);
    EXPECT_TRUE(r.cameraModuleID.isEmpty());
}

TEST(RecipeFile, ModifyOverwritesTheSameFileAndKeepsUnknownKeys)
{
    TestHome home;
    ReadConfigFile config;
    config.AddRecipe(FullRecipe("M"));
    // Adds a group the recipe code does not know, written from outside. Saving must therefore
    // merge into the file as it now is, not replace it with the recipe's own keys.
    home.WriteFile("/recipe/M.ini", QString::fromUtf8(home.ReadFile("/recipe/M.ini")) + "\n[extra]\nnote=keep\n");

    RecipeAttr changed = FullRecipe("M");
    changed.laserPower = 55;
    changed.cameraModuleID = S("模板乙");
    config.ModifyRecipe(changed);

    EXPECT_EQ(home.AllFiles(), QStringList{QStringLiteral("/recipe/M.ini")});
    EXPECT_EQ(home.ReadKeys("/recipe/M.ini").at("extra/note"), QStringLiteral("keep"));
    // The changed recipe takes the place of the old entry, and the list is already renewed without
    // a call to ReadAllRecipe.
    const std::vector<RecipeAttr> list = config.GetRecipeList();
    ASSERT_EQ(list.size(), 1u);
    ExpectSameFields(list[0], changed);
}

TEST(RecipeFile, DeleteRemovesTheFileButNotTheListEntry)
{
    TestHome home;
    ReadConfigFile config;
    config.AddRecipe(FullRecipe("a"));
    config.AddRecipe(FullRecipe(S("删除我")));
    ASSERT_EQ(config.GetRecipeList().size(), 2u);

    EXPECT_TRUE(config.DeleteRecipe(FullRecipe(S("删除我"))));
    // The second call finds no file to remove, and that counts as failure.
    EXPECT_FALSE(config.DeleteRecipe(FullRecipe(S("删除我"))));
    EXPECT_FALSE(home.Exists(QStringLiteral("/recipe/") + S("删除我") + ".ini"));
    // The deleted recipe stays listed until the next ReadAllRecipe, so a caller that shows the
    // list has to read it again after a delete.
    EXPECT_EQ(config.GetRecipeList().size(), 2u);
    config.ReadAllRecipe();
    EXPECT_EQ(Ppids(config), std::vector<QString>{QStringLiteral("a")});

    // Adding it again after the delete gives the new values, not stale ones.
    RecipeAttr again = FullRecipe(S("删除我"));
    // FullRecipe gives a workSpeed of 1, so 321 can only come from the second save.
    again.workSpeed = 321;
    config.AddRecipe(again);
    RecipeAttr read;
    read.PPID = again.PPID;
    config.ReadRecipe(read);
    EXPECT_EQ(read.workSpeed, 321.0);
}

TEST(RecipeFile, FailedModifyIsReportedAndTheRecipeStaysAsTheFileHoldsIt)
{
    TestHome home;
    ReadConfigFile config;
    const RecipeAttr original = FullRecipe("M");
    ASSERT_TRUE(config.AddRecipe(original));
    // Taken before the failed save, to compare the file key by key afterwards.
    const auto keysBefore = home.ReadKeys("/recipe/M.ini");

    RecipeAttr changed = original;
    changed.laserPower = 55;
    changed.cameraModuleID = S("模板乙");
    {
        // Writes fail only while this object lives, hence the inner block; the checks after it and
        // the repeated save run with a working disk.
        FileWritesFail diskFull;
        EXPECT_FALSE(config.ModifyRecipe(changed));
    }
    EXPECT_EQ(home.ReadKeys("/recipe/M.ini"), keysBefore);
    EXPECT_EQ(home.AllFiles(), QStringList{QStringLiteral("/recipe/M.ini")});
    // After the failure both the list and a direct read must give the old values. A reader that
    // kept the rejected 55 in memory would show a recipe the file does not hold.
    ExpectOnlyRecipe(config, original);
    // A second reader knows nothing of the failed save, so it shows what was really stored.
    ReadConfigFile fresh;
    fresh.ReadAllRecipe();
    ExpectOnlyRecipe(fresh, original);

    // Once the disk takes writes again, the same save goes through.
    EXPECT_TRUE(config.ModifyRecipe(changed));
    ExpectOnlyRecipe(config, changed);
}

TEST(RecipeFile, AddOntoADirectoryIsReportedAndAddsNothing)
{
    TestHome home;
    home.WriteFile("/recipe/keep.ini", "[laser]\nworkSpeed=5\n");
    // A folder occupies the exact path the recipe "N" would be written to, so the save cannot
    // succeed.
    ASSERT_TRUE(QDir(home.Path()).mkpath(QStringLiteral("recipe/N.ini")));
    ReadConfigFile config;
    EXPECT_FALSE(config.AddRecipe(FullRecipe("N")));

    // ReadAllRecipe was never called here, so "keep" shows that AddRecipe renews the list from
    // disk even when it fails. The folder N.ini is not listed.
    EXPECT_EQ(Ppids(config), std::vector<QString>{QStringLiteral("keep")});
    RecipeAttr read;
    read.PPID = QStringLiteral("N");
    // No readable file for "N" gives zeros and empty texts, so none of the values from the failed
    // add may linger.
    config.ReadRecipe(read);
    EXPECT_EQ(read.workSpeed, 0.0);
    EXPECT_TRUE(read.cameraModuleID.isEmpty());
    EXPECT_TRUE(read.cassMappingBak.isEmpty());
}

// The parameter is a PPID that must never be turned into a path.
class RefusedPpid : public ::testing::TestWithParam<const char *> {};

TEST_P(RefusedPpid, TouchesNoFile)
{
    TestHome home;
    home.WriteFile("/config/axis.ini", "[axisX]\nid=1\n");
    home.WriteFile("/recipe/keep.ini", "[laser]\nworkSpeed=5\n");
    // The place "../axis" would reach from the recipe directory: /recipe/../axis.ini is /axis.ini.
    // In the same way "../config/axis" would reach the axis settings above.
    home.WriteFile("/axis.ini", "x");
    const QStringList filesBefore = home.AllFiles();
    const QByteArray axisBefore = home.ReadFile("/config/axis.ini");

    ReadConfigFile config;
    config.ReadAllRecipe();
    const RecipeAttr bad = FullRecipe(S(GetParam()));
    // All three calls must refuse the name before touching the disk. Otherwise the delete, for
    // example, could remove the axis settings.
    EXPECT_FALSE(config.AddRecipe(bad));
    EXPECT_FALSE(config.ModifyRecipe(bad));
    EXPECT_FALSE(config.DeleteRecipe(bad));

    EXPECT_EQ(home.AllFiles(), filesBefore);
    EXPECT_EQ(home.ReadFile("/config/axis.ini"), axisBefore);
    EXPECT_EQ(Ppids(config), std::vector<QString>{QStringLiteral("keep")});

    // Starts out filled, because a refused name is treated differently from a missing file: the
    // record keeps its values instead of being reset to zeros.
    RecipeAttr read = FullRecipe(S(GetParam()));
    config.ReadRecipe(read);
    ExpectSameFields(read, bad);  // left as it was
}

// Covers the empty name, an absolute path, steps to a parent directory and plain sub-paths.
// Backslashes are refused as well, although Linux would accept them inside a file name.
INSTANTIATE_TEST_SUITE_P(Table, RefusedPpid,
                         ::testing::Values("", "../config/axis", "..\\config\\axis", "/tmp/x", "sub/name",
                                           "a\\b", "../axis"));

}  // namespace
