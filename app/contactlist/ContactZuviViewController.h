#pragma once
// Stand-in until app/contactlist: the product-user page lists the contacts who use free
// calls; here a plain titled page.
#include <string>

#include "platform/ui/ViewController.h"

class ContactZuviViewController : public platform::ViewController {
public:
    ContactZuviViewController() { setTitle("ContactZuviViewController"); }
    std::string className() const override { return "ContactZuviViewController"; }
};
