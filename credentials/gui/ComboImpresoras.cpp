/*
 * Runs the refresh hook, when one is set, before the list drops down.
 */
#include "ComboImpresoras.h"

void ComboImpresoras::showPopup()
{
    if (alAbrir)
        alAbrir();
    QComboBox::showPopup();
}
