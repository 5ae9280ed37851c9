#pragma once
// Dimmed background shown behind a modal dialog: a borderless, maximised black window
// blended at 210 of 255.
#include <QWidget>

class Tform_esmaecer_fundo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Alfa = 210;
    explicit Tform_esmaecer_fundo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The global instance, created by the main window of the back office and by the point of sale.
extern Tform_esmaecer_fundo* form_esmaecer_fundo;
