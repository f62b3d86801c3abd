#include "app/qt/qt_desktop.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/render_session.h"
#include "output/music_source.h"
#include "app/qt/qt_transport_bar.h"
#include "core/lifecycle_state.h"
#include "core/preview_driver.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/workers.h"

namespace qtui {

namespace {

void putSampleTexts(QtControlWindow& window) {
  const session::ProjectSettings sample = session::sampleProject();
  using ui::TextControl;
  window.setText(TextControl::Distributor, sample.distributor);
  window.setText(TextControl::DistInfo, sample.distributorInfo);
  window.setText(TextControl::FilmCo, sample.filmCompany);
  window.setText(TextControl::FilmCoInc, sample.filmCompanyInc);
  window.setText(TextControl::Intro, sample.intro);
  window.setText(TextControl::Title, sample.title);
  window.setText(TextControl::Crawl, sample.crawl);
  window.setText(TextControl::Destination, sample.destination);
}

void buildNotice(QDialog& notice, Desktop& desktop) {
  notice.setWindowTitle("titlegen");
  auto* layout = new QVBoxLayout(&notice);
  auto* text = new QLabel(
      "titlegen renders a film-style opening title sequence frame by frame, as numbered BMP "
      "files for other tools to join into a movie.\n\n"
      "The pictures you render are your own. The fonts and images titlegen draws them with are "
      "its own, made for it. A full render writes thousands of large files: choose a "
      "destination folder with room for them.",
      &notice);
  text->setWordWrap(true);
  text->setMinimumWidth(420);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(&notice);
  buttons->addButton("&Agree", QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton("&Quit", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &notice, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &notice, &QDialog::reject);
  QObject::connect(&notice, &QDialog::accepted, &notice, [&desktop] { desktop.accept(); });
  // Nothing has been built or changed yet: leaving here asks nothing.
  QObject::connect(&notice, &QDialog::rejected, &notice, [] { QApplication::exit(0); });
}

}  // namespace

bool PlayerTransport::holdsEngine() const {
  // Go stops the player before its render starts: a render running while
  // playback is offered is the player's.
  return driver::WhichPreview == preview::FullRender && window.playbackOffered();
}

Message PlayerTransport::togglePlay() {
  if (player.playing()) return player.togglePlay();
  const Message ready = beforePlay ? beforePlay() : std::nullopt;
  const Message refused = player.togglePlay();
  return refused ? refused : ready;
}

int64_t PlayerTransport::frameCount() const {
  // Until the player has drawn, the sequence as the timeline stands (the
  // crawl is laid out only with no worker drawing, so not from here).
  if (player.frameCount() > 0) return player.frameCount();
  timeline::StageFrames stages[timeline::StageCount];
  timeline::countFrames(player.framesPerSecond(), stages);
  return stages[timeline::StageCount - 1].firstFrame;
}

Desktop::Desktop(const std::string& projectPath, std::optional<uint32_t> randomSeed)
    : seed(randomSeed) {
  toolkit::TheToolkit = &toolkit;
  toolkit.setController(&ctl);
  control.setController(&ctl);
  control.onQuit = [this] {
    // A paused player still holds its render: quitting asks only about
    // unsaved changes, never about a render the user did not start.
    play.stop();
    toolkit.quit(0);
  };
  play.onShow = [this](const output::Picture& picture) {
    // Rows of exactly three bytes a pixel: the image wraps them, and the copy
    // is the picture's own.
    const QImage shown(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                       QImage::Format_RGB888);
    control.picture().setImage(shown.copy());
    control.transportBar().refresh();
  };
  // The music, its file and the sequence's length may all have changed
  // since the last play: the clock takes them afresh each time.
  transport.beforePlay = [this] { return giveClockMusic(); };
  control.setTransport(&transport);
  control.picture().onFileDropped = [this](const QString& path) { ctl.openFile(path.toStdString()); };
  putSampleTexts(control);
  if (!projectPath.empty()) ctl.openFile(projectPath);
  buildNotice(disclaimer, *this);
  disclaimer.show();
}

Desktop::~Desktop() {
  play.stop();
  workers::killRenderingThreads();
  // Only a window that was shown has a place worth keeping.
  if (lifecycle::DisclaimerAgreed) control.saveWindowState();
  if (toolkit::TheToolkit == &toolkit) toolkit::TheToolkit = nullptr;
}

Message Desktop::giveClockMusic() {
  const double rate = transport.framesPerSecond();
  const int64_t sequenceEnd =
      rate > 0 ? std::llround(double(transport.frameCount()) / rate * video::MusicSource::SampleRate)
               : 0;
  if (Message m = setPlaybackMusic(*clock, ctl.music(), sequenceEnd))
    return *m + "; playing without music.";
  return std::nullopt;
}

void Desktop::accept() {
  ctl.handleDisclaimerAgreed(seed);
  control.widget(ui::TextControl::Distributor)->setFocus();
}

int runDesktop(int argc, char** argv, const std::string& projectPath,
               std::optional<uint32_t> seed) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("titlegen");
  QApplication::setOrganizationName("titlegen");
  QApplication::setQuitOnLastWindowClosed(false);
  Desktop desktop(projectPath, seed);
  return QApplication::exec();
}

}  // namespace qtui
