// Shows the demo form (a toolbar and a menu of the same items), for looking at:
//   toolbar_demo
#include "tests/toolbar/Demo.h"
#include "toolbar/Toolbar.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    toolbar::initialize();
    int rc = 0;
    {
        tbtest::Demo demo;
        demo.form.show();
        rc = app.exec();
    }
    toolbar::shutdown();
    return rc;
}
