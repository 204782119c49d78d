#pragma once
// Opening a link in a new local-services page pushed on the application's navigation; main
// thread.
class QXUrl;

// The link's dressed address (QXUrl::urlWrapper), made loadable, in a new local-services page.
void openLinkPage(const QXUrl& link);
