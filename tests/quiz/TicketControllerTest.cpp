/*
 * Puts a ticket with two labels in a scene, changes their texts while the progress stays put, and
 * checks where the departure label stands after a frame. The fixture's constructor builds the
 * scene and hands both labels to the controller; the test then needs a Step() after each change of
 * text, as the position is read from the node only once the frame has run.
 */
#include "TestRuntime.h"

#include "quiz/TicketController.h"

#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

using namespace game;

namespace {

class TicketLabels : public TestRuntime {
protected:
    TicketLabels()
    {
        engine::SceneObject& ticket = engine::SceneObject::Create("Ticket");
        departure = &engine::SceneObject::Create("DEPARTURE", &ticket.GetNode()).AddComponent<engine::Label>();
        destination = &engine::SceneObject::Create("DESTINATION", &ticket.GetNode()).AddComponent<engine::Label>();
        controller = &ticket.AddComponent<TicketController>();
        controller->labelDeparture = engine::Handle<engine::Label>(departure);
        controller->labelDestination = engine::Handle<engine::Label>(destination);
    }

    // Where the departure stands with both names centred on the ticket.
    float Centred() const
    {
        // The departure's own width cancels out, leaving -(destination + Gap) / 2. Widths of 100
        // and 60 give 50 - (160 + Gap) / 2 = -30 - Gap / 2.
        const float a = departure->PrintedSize().x;
        return a / 2 - (a + destination->PrintedSize().x + TicketController::Gap) / 2;
    }

    engine::Label* departure = nullptr;
    engine::Label* destination = nullptr;
    TicketController* controller = nullptr;
};

} // namespace

// The ticket at rest keeps its names centred when they change, not only when its progress does.
TEST_F(TicketLabels, NewNamesAtTheSameProgressAreCentredAgain)
{
    // Set once and left alone, so a change of progress can't be what moves the labels in the
    // second half.
    controller->progress = 0.5f;
    departure->SetText("Denver");
    destination->SetText("Boise");
    Step();
    const float shortNames = departure->GetNode().LocalPosition().x;
    EXPECT_FLOAT_EQ(shortNames, Centred());
    departure->SetText("Salt Lake City");
    destination->SetText("San Francisco");
    Step();
    EXPECT_FLOAT_EQ(departure->GetNode().LocalPosition().x, Centred());
    // Only a wider destination pushes the departure further left, so this rests on "San Francisco"
    // printing wider than "Boise".
    EXPECT_LT(departure->GetNode().LocalPosition().x, shortNames) << "the longer names moved it";
}
