/*
 * An entry is filtered by comparing the two nodes' y; an exit is not, and puts leftimg_1 back
 * whichever collider leaves.
 */
#include "map/ColiderCtl.h"

#include "engine/core/Node.h"

void ColiderCtl::OnTriggerEnter2D(engine::Collider2D& other)
{
    if (other.GetNode()->Position().y <= GetNode()->Position().y) return;
    if (leftimg_2) leftimg_2->SetActive(true);
    if (leftimg_1) leftimg_1->SetActive(false);
}

void ColiderCtl::OnTriggerExit2D(engine::Collider2D&)
{
    if (leftimg_1) leftimg_1->SetActive(true);
    if (leftimg_2) leftimg_2->SetActive(false);
}
