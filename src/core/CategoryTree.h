#pragma once

#include "core/CategoryCodes.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// One category tree of tType ("Medicine", "Supply", "Custom", "Employee", "Zone"): its nodes,
// the code proposals, the save and delete rules. Every call reads the table afresh (trees hold
// a few hundred rows at most); database errors are thrown as DbError.
class CategoryTree {
public:
    CategoryTree(Database& db, const QString& tree);

    QString tree() const { return m_tree; }
    // Trimmed codes in code order.
    QStringList codes() const;
    QVector<CategoryNode> nodes() const;
    bool exists(const QString& code) const;
    // True when any stored code lies below code.
    bool hasChildren(const QString& code) const;

    // Codes that records of the tree's list carry (TypeCode), trimmed and in code order, whether or
    // not a node has them; empty for the area tree, whose records keep the name only.
    QStringList recordCodes() const;
    // Records filed under the node or below it: by code for the category trees, by the node's
    // name for the areas (suppliers and customers).
    int recordCount(const QString& code) const;

    // parent "" proposes a top category. A code that records still carry is never proposed nor
    // accepted again (it would take those records over).
    QString proposeChild(const QString& parent) const {
        return ProposeChildCode(takenCodes(), parent.trimmed());
    }
    QString proposeSibling(const QString& code) const {
        return ProposeSiblingCode(takenCodes(), code.trimmed());
    }
    CodeProblem checkNew(const QString& code) const;

    // Why a node may not take name: blank, or the name of another node of this tree (without
    // case; the node with exceptCode is the one being renamed). Empty when it may.
    QString nameProblem(const QString& name, const QString& exceptCode = QString()) const;

    // Stores a node after checkNew() and nameProblem() passed; code and name are trimmed.
    void add(const QString& code, const QString& name);
    // Renames a node; false when no node has that code. Records filed under it keep their name.
    bool rename(const QString& code, const QString& name);
    // Deletes a node that has no children and files no records; false when it has some, files
    // some or does not exist.
    bool remove(const QString& code);

    // Nodes of any table with code and name columns (the permission catalogue), in code order.
    static QVector<CategoryNode> tableNodes(Database& db, const QString& table);

private:
    QStringList takenCodes() const;

    Database& m_db;
    QString m_tree;
};
