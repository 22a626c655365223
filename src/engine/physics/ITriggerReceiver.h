#pragma once
// Implemented by components that want to hear about trigger contacts of the colliders on their
// object. `other` is the collider on the other object of the contact.
//
// Calls come in FramePhase::Physics (enter on the first frame of a contact, stay on each later
// frame, exit when the colliders part), and exit also at once when either collider is disabled,
// its object deactivated or destroyed. Receivers on an object that is inactive or being destroyed
// are not called; a receiver component that is merely disabled still is (it may count contacts
// while switched off). A receiver may disable, deactivate or destroy anything while it is called.
namespace engine {

class Collider;

class ITriggerReceiver {
public:
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

protected:
    ~ITriggerReceiver() = default;
};

}  // namespace engine
