// The built-in sample project: our own texts, shown when no project is given.
#include "app/render_session.h"

namespace session {

// Settings not assigned here keep the values a default ProjectSettings starts with.
ProjectSettings sampleProject() {
  ProjectSettings p;
  p.distributor = "SILVERPINE PICTURES";
  p.distributorInfo = "A Silverpine Pictures Release";
  p.filmCompany = "LANTERNFALL";
  p.filmCompanyInc = "Films";
  // The \r is the line break inside the text.
  p.intro = "In the last age of the lamplighters,\rfar beyond the quiet harbours....";
  p.title = "The Ember Coast";
  // The pieces join into one string, so each needs its own trailing space. A double \r ends a
  // paragraph and leaves an empty line.
  p.crawl =
      "The salt roads are closed. From the drowned cities of the south, the Tidewardens "
      "have raised a wall of storms that no ship has crossed in a hundred years.\r\r"
      "On the Ember Coast, a lighthouse keeper named Oriel Vance has found a chart that "
      "shows a passage through the storm wall, and a name she has not heard since she "
      "was a child.\r\r"
      "With the Tidewardens' fleet closing in, she sets out at night in a borrowed boat, "
      "with a stubborn navigator and a lamp that must not go out....";
  // A relative path, so it depends on the process's working directory.
  p.destination = "./frames";
  return p;
}

}  // namespace session
