/*
 * Checks how JelRobotExportManage presents itself to Qt: its meta-object names the class, derives
 * directly from QObject and adds nothing of its own, casts by name and by type lead back to the
 * same object, and a parent passed to the constructor takes it as a child.
 */
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QObject>

#include "JelRobotExportManage.h"

TEST(ArmFacade, MetaObjectNamesTheClassAndAddsNothing)
{
    JelRobotExportManage facade;
    const QMetaObject *meta = facade.metaObject();
    ASSERT_NE(meta, nullptr);
    EXPECT_STREQ(meta->className(), "JelRobotExportManage");
    EXPECT_EQ(meta->superClass(), &QObject::staticMetaObject);
    EXPECT_EQ(meta->methodCount(), QObject::staticMetaObject.methodCount());
    // methodOffset counts the inherited methods, so equality with methodCount means the class
    // itself declares none.
    EXPECT_EQ(meta->methodOffset(), meta->methodCount());
    EXPECT_EQ(meta->propertyCount(), QObject::staticMetaObject.propertyCount());
    EXPECT_EQ(meta->enumeratorCount(), QObject::staticMetaObject.enumeratorCount());
    EXPECT_EQ(meta->classInfoCount(), 0);
}

TEST(ArmFacade, CastsByItsClassName)
{
    JelRobotExportManage facade;
    EXPECT_EQ(facade.qt_metacast("JelRobotExportManage"), static_cast<void *>(&facade));
    EXPECT_EQ(facade.qt_metacast("QObject"), static_cast<void *>(static_cast<QObject *>(&facade)));
    EXPECT_EQ(facade.qt_metacast("Other"), nullptr);
    EXPECT_EQ(facade.qt_metacast(nullptr), nullptr);
    EXPECT_TRUE(facade.inherits("JelRobotExportManage"));
    QObject *asObject = &facade;
    EXPECT_EQ(qobject_cast<JelRobotExportManage *>(asObject), &facade);
}

TEST(ArmFacade, ParentOwnsIt)
{
    QObject parent;
    // Not deleted here: a QObject deletes its children when it is destroyed.
    auto *facade = new JelRobotExportManage(&parent);
    EXPECT_EQ(facade->parent(), &parent);
    EXPECT_EQ(parent.findChild<JelRobotExportManage *>(), facade);
}
