# The page check refuses, in a scratch tree, a page on the platform's bare page, a header
# bar and a header button made by hand, and a header view of its own; a page on the base
# drawing its header through the component passes.
#   cmake -DWORK=<scratch folder> -P cmake/checks/PageCheckSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/PageCheck.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/app/sample)

set(clean_tree "a tree of pages on the base")
include(${CMAKE_CURRENT_LIST_DIR}/SelfTestRun.cmake)

file(WRITE ${WORK}/app/sample/GoodPage.h
     "class GoodPage : public FennickViewController,\n                 public platform::TableViewDelegate {};\n")
file(WRITE ${WORK}/app/sample/GoodPage.cpp "void GoodPage::viewDidLoad() { installHeader(parts); }\n")
file(WRITE ${WORK}/app/sample/GoodHeaderBar.h "class GoodHeaderBar : public platform::View {};\n")
file(WRITE ${WORK}/app/sample/GoodHeaderBar.cpp "void GoodHeaderBar::build() { PageHeader::build(host, parts); }\n")
run_check(FALSE "")

file(WRITE ${WORK}/app/sample/BarePage.h "class BarePage : public platform::ViewController,\n    public Other {};\n")
run_check(TRUE "app/sample/BarePage.h: BarePage")
file(REMOVE ${WORK}/app/sample/BarePage.h)
file(WRITE ${WORK}/app/sample/TablePage.h "class TablePage : public platform::TableViewController {};\n")
run_check(TRUE "app/sample/TablePage.h: TablePage")
file(REMOVE ${WORK}/app/sample/TablePage.h)

file(APPEND ${WORK}/app/sample/GoodPage.cpp "auto bar = HeaderBar::initHeaderBar();\n")
run_check(TRUE "app/sample/GoodPage.cpp: auto bar = HeaderBar::initHeaderBar();")
file(WRITE ${WORK}/app/sample/GoodPage.cpp "auto b = std::make_shared<ZVHeaderButton>(frame);\n")
run_check(TRUE "app/sample/GoodPage.cpp: auto b = std::make_shared<ZVHeaderButton>(frame);")
file(WRITE ${WORK}/app/sample/GoodPage.cpp "auto b = ZVHeaderButton::initLeftBtnWithFrame(frame);\n")
run_check(TRUE "app/sample/GoodPage.cpp: auto b = ZVHeaderButton::initLeftBtnWithFrame(frame);")
file(WRITE ${WORK}/app/sample/GoodPage.cpp "void GoodPage::viewDidLoad() { installHeader(parts); }\n")

file(WRITE ${WORK}/app/sample/GoodHeaderBar.cpp "void GoodHeaderBar::build() { addSubview(title); }\n")
run_check(TRUE "app/sample/GoodHeaderBar.h: GoodHeaderBar")
message(STATUS "the page check refuses bare pages, hand-made header pieces and header views of their own")
