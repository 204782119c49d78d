# The route check refuses, in a scratch tree, a class-name string in a fake and in a page, and
# client methods that return, take, open or recognise a page; a page naming itself, a route's
# name and a client of plain services pass.
#   cmake -DWORK=<scratch folder> -P cmake/checks/RouteCheckSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/RouteCheck.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/app/sample/testing ${WORK}/app/sample/tests)

set(clean_tree "a tree that opens pages through their routes")
include(${CMAKE_CURRENT_LIST_DIR}/SelfTestRun.cmake)

file(WRITE ${WORK}/app/sample/SamplePage.h
     "class SamplePage : public FennickViewController {\n"
     "    std::string className() const override { return \"SamplePage\"; }\n};\n"
     "struct Sample {\n    static constexpr const char* kRoute = \"SamplePage\";\n};\n")
file(WRITE ${WORK}/app/sample/SampleClient.h
     "class SampleClient {\npublic:\n    static constexpr const char* kClientName = \"SampleClient\";\n"
     "    virtual ~SampleClient() = default;\n    // Opens nothing: a plain service.\n"
     "    virtual void addAlertType(int type) = 0;\n};\n")
file(WRITE ${WORK}/app/sample/tests/SampleTest.cpp "EXPECT_EQ(\"SampleViewController\", top->className());\n")
run_check(FALSE "")

file(WRITE ${WORK}/app/sample/testing/FakeSample.h
     "bool isIt(const platform::ViewController& p) { return p.className() == \"EditVoipViewController\"; }\n")
run_check(TRUE "app/sample/testing/FakeSample.h: \"EditVoipViewController\"")
file(REMOVE ${WORK}/app/sample/testing/FakeSample.h)
file(WRITE ${WORK}/app/sample/Opener.cpp "if (name == \"PersonalCenterController\") open();\n")
run_check(TRUE "app/sample/Opener.cpp: \"PersonalCenterController\"")
file(REMOVE ${WORK}/app/sample/Opener.cpp)

foreach(decl IN ITEMS
        "virtual Page makeHelpPage() = 0;|SampleClient::makeHelpPage"
        "virtual void setNumber(platform::ViewController& page,\n                           const std::string& n) = 0;|SampleClient::setNumber"
        "virtual void openContactPage(int32_t id) = 0;|SampleClient::openContactPage"
        "virtual bool isDialPageInFront() = 0;|SampleClient::isDialPageInFront"
        "virtual void selectDialTab() = 0;|SampleClient::selectDialTab")
  string(REPLACE "|" ";" parts "${decl}")
  list(GET parts 0 line)
  list(GET parts 1 name)
  file(WRITE ${WORK}/app/sample/PageClient.h
       "class SampleClient {\npublic:\n    static constexpr const char* kClientName = \"SampleClient\";\n"
       "    ${line}\n};\n")
  run_check(TRUE "app/sample/PageClient.h: ${name}")
endforeach()
message(STATUS "the route check refuses class-name strings and page-making client methods")
