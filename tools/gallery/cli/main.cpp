// The screen gallery: every page and row of the application in its main states, drawn on
// the simulator's sample phone into a folder of PNG files with an index page.
//
//   gallery [--out DIR] [--screen WxH[@S]]... [--only TEXT] [--jobs N] [--check]
//     --out DIR       where the pictures, index.html and findings.txt go (default: gallery)
//     --screen WxH@S  draw on that screen only (repeatable; default 320x568, 375x667 and
//                     414x736; screens wider than 400 draw only the pages that have a band
//                     of their own)
//     --only TEXT     only the shots whose name contains TEXT
//     --jobs N        draw in N processes side by side (default: one for each core this
//                     process may use, at most two)
//     --check         fail (exit 1) when a shot cannot be drawn or the review finds anything
//                     by a rule that fails the check (the others' findings are reported)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/gallery/Gallery.h"

int main(int argc, char** argv) {
    gallery::GalleryOptions options;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--out") {
            const char* v = next();
            if (!v) return std::fprintf(stderr, "--out needs a folder\n"), 2;
            options.outputDirectory = v;
        } else if (a == "--screen") {
            const char* v = next();
            platform::ScreenProfile p;
            double w = 0, h = 0, s = 2;
            int n = v ? std::sscanf(v, "%lfx%lf@%lf", &w, &h, &s) : 0;
            if (n < 2 || w < 100 || h < 100 || w > 4000 || h > 4000 || s < 1 || s > 4)
                return std::fprintf(stderr, "--screen needs WxH[@S]\n"), 2;
            p.width = w;
            p.height = h;
            p.scale = s;
            options.screens.push_back(p);
        } else if (a == "--only") {
            const char* v = next();
            if (!v) return std::fprintf(stderr, "--only needs a text\n"), 2;
            options.only = v;
        } else if (a == "--jobs") {
            const char* v = next();
            int n = v ? std::atoi(v) : 0;
            if (n < 1 || n > 16) return std::fprintf(stderr, "--jobs needs a number from 1 to 16\n"), 2;
            options.workers = n;
        } else if (a == "--check") {
            check = true;
        } else {
            std::fprintf(stderr,
                         "usage: gallery [--out DIR] [--screen WxH[@S]]... [--only TEXT] [--jobs N] [--check]\n");
            return 2;
        }
    }
    auto results = gallery::Gallery::run(options, std::cout);
    int errors = 0, findings = 0, reported = 0;
    for (const auto& r : results) {
        errors += !r.error.empty();
        for (const auto& f : r.findings) (gallery::ScreenReview::failsCheck(f.rule) ? findings : reported) += 1;
    }
    std::cout << results.size() << " pictures in " << options.outputDirectory << "/index.html, " << errors
              << " not drawn, " << findings << " findings, " << reported << " reported only\n";
    return check && (errors || findings) ? 1 : 0;
}
