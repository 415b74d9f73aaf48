#pragma once
// What the converting step takes from the input step: the items in the order of the
// input list's rows. The wizard's first step implements it.
#include <QList>

class CConvertItem;

class CInputItemsSource
{
public:
    virtual ~CInputItemsSource() = default;
    virtual QList<CConvertItem*> GetInputItems() const = 0;
};
