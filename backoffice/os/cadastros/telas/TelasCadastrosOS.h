#pragma once
// What the configuration screens of service orders share.

// The question of a screen closed with pending edits ("Confirmação", Yes/No/Cancel): 0 save,
// 1 drop the edits, 2 stay.
int PerguntarAlteracoesPendentes();
