#pragma once
// Gives a window's component its name (the `objectName` the language pass,
// the tests and the window-state keys find it by) and its text id.

#include "app/formbase.h"

#include <QString>

template <class Component>
Component* named(Component* component, const char* name, int tag = 0)
{
    component->setObjectName(QString::fromLatin1(name));
    if (tag)
        SetTag(component, tag);
    return component;
}
